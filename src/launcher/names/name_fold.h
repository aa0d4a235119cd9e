// The case-insensitive form in which Windows compares file names, computed the same way on every
// platform (no locale, no system call).
#pragma once

#include <string>

namespace zipstart {

// The simple (one-to-one) uppercase of `codePoint` for Basic Latin, Latin-1 Supplement, Latin
// Extended-A and -B, Greek and Coptic, Cyrillic and its Supplement, Armenian, Latin Extended
// Additional and the fullwidth Latin letters; any other code point unchanged. NTFS compares names
// through such a table (its $UpCase file), one UTF-16 unit at a time, so letters outside these
// blocks and those Windows' table may map differently are left to the launcher's on-disk check
// for an existing file. Letters whose uppercase is two letters (German sharp s) stay unchanged,
// as Windows keeps them.
char32_t simpleUpperCase(char32_t codePoint);

// `name` (UTF-8) with every code point replaced by its simple uppercase; bytes that are not
// UTF-8 are kept as they are.
std::string foldCase(const std::string& name);

}  // namespace zipstart
