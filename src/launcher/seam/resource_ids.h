// Identifiers of the payload and image resources, shared by the resource script and the code.
// Kept as plain macros because the resource compiler reads this file too.
#pragma once

#define IDR_ARCHIVE 500
#define IDR_TARGET 501
#define IDR_ARGUMENTS 502
// Optional: the title of the progress window, UTF-8. Without it the launcher never shows a window.
#define IDR_PROGRESS_TITLE 503

#define IDI_APPLICATION_ICON 131

// The launcher build's identity, "zipstart 1.0.0 (Boost 1.74.0, zlib 1.2.13)": RCDATA, neutral
// language, UTF-8 without a NUL. Packing leaves it as it is; inspect shows it. A resource of its
// own rather than a version string, which would claim something about the author's build.
#define IDR_BUILD_IDENTITY 600

// The resource type of the payload: a named type, not a numeric one.
#define PAYLOAD_RESOURCE_TYPE "BINARY"
