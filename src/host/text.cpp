#include "host/text.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr std::string_view kDevices[] = {
    "con",  "conin$", "conout$", "prn",  "aux",  "nul",  "com1", "com2",
    "com3", "com4",   "com5",    "com6", "com7", "com8", "com9", "lpt1",
    "lpt2", "lpt3",   "lpt4",    "lpt5", "lpt6", "lpt7", "lpt8", "lpt9",
};

// How many bytes the character at `at` has. The native build reads no text of such a code page.
size_t CharacterSize([[maybe_unused]] std::string_view text, [[maybe_unused]] size_t at) {
#ifdef _WIN32
  return at + 1 < text.size() && IsDBCSLeadByte(static_cast<BYTE>(text[at])) ? 2 : 1;
#else
  return 1;
#endif
}

bool IsSeparatorAt(std::string_view text, size_t at) {
  return CharacterSize(text, at) == 1 && (text[at] == '\\' || text[at] == '/');
}

}  // namespace

std::string ToLower(std::string_view text) {
  std::string lower(text);
  for (size_t at = 0; at < lower.size(); at += CharacterSize(lower, at)) {
    char& c = lower[at];
    if (c >= 'A' && c <= 'Z' && CharacterSize(lower, at) == 1) c += 'a' - 'A';
  }
  return lower;
}

std::string WithTrailingBackslash(std::string_view path) {
  size_t end = 0;
  for (size_t at = 0; at < path.size(); at += CharacterSize(path, at)) {
    if (!IsSeparatorAt(path, at)) end = at + CharacterSize(path, at);
  }
  return std::string(path.substr(0, end)) + '\\';
}

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); at += CharacterSize(text, at)) ++count;
  return count;
}

size_t LastBackslash(std::string_view path) {
  size_t last = std::string_view::npos;
  for (size_t at = 0; (at = FindBackslash(path, at)) != std::string_view::npos; ++at) last = at;
  return last;
}

size_t FindBackslash(std::string_view path, size_t from) {
  for (size_t at = from; at < path.size(); at += CharacterSize(path, at)) {
    if (path[at] == '\\' && CharacterSize(path, at) == 1) return at;
  }
  return std::string_view::npos;
}

bool IsOpenableName(std::string_view name) {
  // Neither a dot nor a space is ever the second byte of a character.
  if (name.ends_with('.') || name.ends_with(' ')) return false;
  std::string_view base = name.substr(0, name.find('.'));
  while (base.ends_with(' ')) base.remove_suffix(1);
  return std::ranges::find(kDevices, ToLower(base)) == std::end(kDevices);
}
