// The words of the progress window, in the user's language where the launcher has them.
#pragma once

#include <cstdint>
#include <string>

namespace zipstart {

struct ProgressWords {
  const wchar_t* language;  // ISO 639-1, lower case: "en"
  const wchar_t* of;        // between the two amounts: "12 MB of 380 MB"
  const wchar_t* cancel;    // the button
};

// The words for `language` (ISO 639-1, "de"); English for a language the launcher has no words for.
const ProgressWords& progressWords(const std::wstring& language);

// "12 MB of 380 MB": both amounts in whole MB of 2^20 bytes, rounded to the nearest, as Windows
// itself counts file sizes.
std::wstring amountText(const ProgressWords& words, std::uint64_t doneBytes, std::uint64_t totalBytes);

// "37 %", rounded down, so that 100 % means done; "0 %" when there is nothing to write.
std::wstring percentText(std::uint64_t doneBytes, std::uint64_t totalBytes);

// How many of `width` units of the bar are filled, rounded down; never more than `width`.
int filledWidth(int width, std::uint64_t doneBytes, std::uint64_t totalBytes);

}  // namespace zipstart
