#include "platform/user_language.h"

#include <windows.h>

namespace zipstart {

namespace {

constexpr int kLanguageNameLength = 9;  // LOCALE_SISO639LANGNAME's longest, with the NUL

}  // namespace

std::wstring userLanguage() {
  wchar_t name[kLanguageNameLength] = {};
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, name, kLanguageNameLength) == 0) return {};
  return name;
}

}  // namespace zipstart
