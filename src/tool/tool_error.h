// The one way the command-line tool reports a refusal: a message for stderr and an exit code.
#pragma once

#include <stdexcept>
#include <string>

namespace zipstart {

// Exit codes of the tool. pack: 0 or kExitBadInput. inspect: 0, kExitWouldRefuse or kExitBadInput.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitWouldRefuse = 1;
inline constexpr int kExitBadInput = 2;

// Thrown for bad input; `what()` is the whole line the user sees after "zipstart: ".
class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& message, int exitCode = kExitBadInput)
      : std::runtime_error(message), exitCode_(exitCode) {}
  int exitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

// A command line the tool cannot read, such as an unknown option: the usage follows the message.
class UsageError : public ToolError {
 public:
  using ToolError::ToolError;
};

}  // namespace zipstart
