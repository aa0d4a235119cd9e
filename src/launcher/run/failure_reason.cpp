#include "launcher/run/failure_reason.h"

#include <boost/filesystem/exception.hpp>
#include <boost/system/system_error.hpp>

#include "launcher/names/report_text.h"
#include "launcher/zip/damaged_payload.h"

namespace zipstart {

namespace {

constexpr const char* kUnknownFailure = "an error the launcher does not know";

// "(error <code>: <message>)", or "(error <code>)" when the system has no message for it.
std::string errorCodeText(System& system, std::uint32_t code) {
  const std::string message = utf8Of(system.errorMessage(code));
  return "(error " + std::to_string(code) + (message.empty() ? "" : ": " + message) + ")";
}

// The system's codes are put into words by the system (in UTF-16 on Windows, so no code page
// garbles them). Others are the C library's, whose numbers an administrator would take for the
// system's: those give their words only.
std::string codeText(System& system, const boost::system::error_code& code) {
  if (code.category() == boost::system::system_category())
    return errorCodeText(system, static_cast<std::uint32_t>(code.value()));
  return "(" + code.message() + ")";
}

std::string describe(System& system) {
  try {
    throw;
  } catch (const SystemError& error) {
    return withQuotedPath(error.step(), error.path()) + " " + errorCodeText(system, error.code());
  } catch (const DamagedPayload& error) {
    return error.what();
  } catch (const boost::filesystem::filesystem_error& error) {
    // The text it was thrown with, without the code's message and paths that what() appends.
    return withQuotedPath(error.std::runtime_error::what(), error.path1()) + " " + codeText(system, error.code());
  } catch (const boost::system::system_error& error) {
    return std::string(error.std::runtime_error::what()) + " " + codeText(system, error.code());
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return kUnknownFailure;
  }
}

}  // namespace

std::string reasonForCurrentException(System& system) noexcept {
  try {
    return describe(system);
  } catch (...) {
    return kUnknownFailure;
  }
}

}  // namespace zipstart
