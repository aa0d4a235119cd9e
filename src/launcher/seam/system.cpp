/*
 * Composes the what() text of a SystemError and also keeps its parts, from which
 * failure_reason.cpp words its own report.
 */
#include "launcher/seam/system.h"

#include "launcher/names/report_text.h"

namespace zipstart {

namespace {

// Code 5 ends the text with ": system error 5".
std::string describe(std::uint32_t code, const std::string& step, const boost::filesystem::path& path) {
  return withQuotedPath(step, path) + ": system error " + std::to_string(code);
}

}  // namespace

SystemError::SystemError(std::uint32_t code, const std::string& step, const boost::filesystem::path& path)
    : std::runtime_error(describe(code, step, path)), code_(code), step_(step), path_(path) {}

}  // namespace zipstart
