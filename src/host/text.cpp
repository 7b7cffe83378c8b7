#include "host/text.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// As Windows' documentation names them: these, and the ports, COM and LPT with a digit or with a
// superscript one, two or three, which Windows takes for digits there.
constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
constexpr std::string_view kPorts[] = {"com", "lpt"};
constexpr std::wstring_view kPortDigits = L"0123456789\u00b9\u00b2\u00b3";

// How many bytes the character at `at` has. The native build reads no text of such a code page.
size_t CharacterSize([[maybe_unused]] std::string_view text, [[maybe_unused]] size_t at) {
#ifdef _WIN32
  return at + 1 < text.size() && IsDBCSLeadByte(static_cast<BYTE>(text[at])) ? 2 : 1;
#else
  return 1;
#endif
}

// The one character of the text as Windows reads it, or 0 when it has more or none. A superscript
// is a letter of some code pages and of others not, and its byte another letter in a third. The
// native build reads no code page and takes the western one, in which these are the bytes of their
// numbers.
wchar_t AsOneCharacter(std::string_view text) {
#ifdef _WIN32
  wchar_t wide[2];
  const int count = MultiByteToWideChar(CP_ACP, 0, text.data(), text.size(), wide, 2);
  return count == 1 ? wide[0] : 0;
#else
  return text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
#endif
}

bool IsPort(std::string_view name) {
  if (name.size() < 4 || std::ranges::find(kPorts, name.substr(0, 3)) == std::end(kPorts)) {
    return false;
  }
  const wchar_t digit = AsOneCharacter(name.substr(3));
  return digit != 0 && kPortDigits.find(digit) != std::wstring_view::npos;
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
  const std::string lower = ToLower(base);
  return std::ranges::find(kDevices, lower) == std::end(kDevices) && !IsPort(lower);
}
