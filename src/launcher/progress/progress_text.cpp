#include "launcher/progress/progress_text.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace zipstart {

namespace {

// The first row is the fallback. German and English match the image's two manifests.
constexpr ProgressWords kWords[] = {
    {L"en", L"of", L"Cancel"},
    {L"de", L"von", L"Abbrechen"},
};

constexpr unsigned kMegabyteShift = 20;
constexpr std::uint64_t kPercent = 100;

// Widened from std::to_string: MinGW's std::to_wstring formats through vswprintf, which linked
// the wide printf family (12 KiB) into the launcher for these two numbers.
std::wstring decimal(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  return std::wstring(digits.begin(), digits.end());
}

std::wstring megabytes(std::uint64_t bytes) {
  const std::uint64_t half = std::uint64_t{1} << (kMegabyteShift - 1);
  return decimal((bytes + half) >> kMegabyteShift) + L" MB";
}

// `part` of `whole` scaled to `scale`, rounded down and capped at `scale`; exact while `whole`
// times `scale` stays below 2^64 (a petabyte on a bar 10,000 pixels wide).
std::uint64_t share(std::uint64_t part, std::uint64_t whole, std::uint64_t scale) {
  if (whole == 0) return 0;
  return std::min(part, whole) * scale / whole;
}

}  // namespace

const ProgressWords& progressWords(const std::wstring& language) {
  const auto found = std::find_if(std::begin(kWords), std::end(kWords),
                                  [&](const ProgressWords& words) { return language == words.language; });
  return found == std::end(kWords) ? kWords[0] : *found;
}

std::wstring amountText(const ProgressWords& words, std::uint64_t doneBytes, std::uint64_t totalBytes) {
  return megabytes(doneBytes) + L" " + words.of + L" " + megabytes(totalBytes);
}

std::wstring percentText(std::uint64_t doneBytes, std::uint64_t totalBytes) {
  return decimal(share(doneBytes, totalBytes, kPercent)) + L" %";
}

int filledWidth(int width, std::uint64_t doneBytes, std::uint64_t totalBytes) {
  if (width <= 0) return 0;
  return static_cast<int>(share(doneBytes, totalBytes, static_cast<std::uint64_t>(width)));
}

}  // namespace zipstart
