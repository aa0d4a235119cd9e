// Conversions for text that reports on a run. Ill-formed input is skipped rather than refused:
// describing a failure must not fail.
#pragma once

#include <boost/filesystem/path.hpp>
#include <string>

namespace zipstart {

std::string utf8Of(const std::wstring& text);
std::wstring utf16Of(const std::string& utf8);

// `path` as UTF-8, in double quotes, converted without the path library's facet, and in plain form
// (path_forms.h), as people read paths; past the plain form's limit too.
std::string quotedPath(const boost::filesystem::path& path);

// `text` (typed on a command line, anyone's to choose) as UTF-8 in double quotes, written so that no
// part of it can act as a command where a log is run as a batch script: a double quote is doubled
// (cmd.exe then never leaves the quotes, in which & | < > ^ are plain text), a percent sign is
// doubled (a batch file reads %% as %, and expands nothing), and a control character, a line
// break among them, is written as \xHH.
std::string quotedCommandText(const std::wstring& text);

// `text`, then a space and quotedPath(path) unless `path` is empty.
std::string withQuotedPath(const std::string& text, const boost::filesystem::path& path);

}  // namespace zipstart
