// Every step of the installer reader fails the same way: it returns false and leaves a short
// lower-case reason, which the install wraps into a sentence.
#pragma once

#include <string>
#include <string_view>

namespace gog {

inline constexpr std::string_view kCutShort = "the installer is cut short";

inline bool Fail(std::string& error, std::string_view reason) {
  error = reason;
  return false;
}

}  // namespace gog
