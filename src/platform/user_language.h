// The language the user's Windows speaks to them in.
#pragma once

#include <string>

namespace zipstart {

// The user's interface language as ISO 639-1 ("de"); empty when Windows does not say.
std::wstring userLanguage();

}  // namespace zipstart
