// The one error every payload check reports.
#pragma once

#include <stdexcept>
#include <string>

namespace zipstart {

// Thrown when the archive is damaged, lies about itself, or would not be extracted exactly as its
// central directory lists it. The message names the entry (or record) and what is wrong with it.
class DamagedPayload : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "entry "<name>": <text>", the form every message about one entry takes.
inline std::string aboutEntry(const std::string& name, const std::string& text) {
  return "entry \"" + name + "\": " + text;
}

// The error for one entry: its name as stored, then why it is refused.
inline DamagedPayload damagedEntry(const std::string& name, const std::string& why) {
  return DamagedPayload(aboutEntry(name, why));
}

}  // namespace zipstart
