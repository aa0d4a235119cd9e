// Identifiers of the payload and image resources, shared by the resource script and the code.
// Kept as plain macros because the resource compiler reads this file too.
#pragma once

#define IDR_ARCHIVE 500
#define IDR_TARGET 501
#define IDR_ARGUMENTS 502
// Optional: the title of the progress window, UTF-8. Without it the launcher never shows a window.
#define IDR_PROGRESS_TITLE 503

#define IDI_APPLICATION_ICON 131

// The resource type of the payload: a named type, not a numeric one.
#define PAYLOAD_RESOURCE_TYPE "BINARY"
