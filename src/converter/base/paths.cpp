#include "converter/base/paths.h"

#include <algorithm>
#include <cctype>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

namespace texwain {
namespace {

constexpr size_t kNone = std::string_view::npos;

std::optional<LeadBytes> lead_bytes_in_use;

LeadBytes SystemLeadBytes() {
  LeadBytes lead_bytes;
#ifdef _WIN32
  for (size_t byte = 0; byte < lead_bytes.size(); ++byte) lead_bytes[byte] = IsDBCSLeadByte(byte);
#endif
  return lead_bytes;
}

// Calls visit(offset) for the first byte of each character.
void ForEachCharacter(std::string_view text, auto visit) {
  const LeadBytes& lead_bytes = LeadBytesInUse();
  for (size_t i = 0; i < text.size();
       i += lead_bytes[static_cast<unsigned char>(text[i])] ? 2 : 1) {
    visit(i);
  }
}

// The offset of the last character that is one of these, which are all of one byte.
size_t FindLastOf(std::string_view text, std::string_view characters) {
  size_t last = kNone;
  ForEachCharacter(text, [&](size_t i) {
    if (characters.find(text[i]) != kNone) last = i;
  });
  return last;
}

constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
// The last three are the superscripts one to three, which Windows takes for digits here.
constexpr std::wstring_view kPortDigits = L"0123456789\u00b9\u00b2\u00b3";

size_t ExtensionStart(std::string_view path) {
  const size_t last = FindLastOf(path, ".\\/");
  return last != kNone && path[last] == '.' ? last : path.size();
}

// A superscript is a character of some code pages and not of others, in which its byte of the
// western one is another letter; so the digit is read as Windows reads the code page. The native
// build reads none, and takes the western one.
bool IsPortDigit(std::string_view character) {
#ifdef _WIN32
  wchar_t wide[2];
  if (MultiByteToWideChar(CP_ACP, 0, character.data(), character.size(), wide, 2) != 1)
    return false;
  return kPortDigits.find(wide[0]) != std::wstring_view::npos;
#else
  return character.size() == 1 &&
         kPortDigits.find(static_cast<unsigned char>(character[0])) != std::wstring_view::npos;
#endif
}

// A device answers to its name in every folder, whatever spaces and extensions follow.
bool IsDeviceName(std::string_view name) {
  std::string stem = LowerCase(name.substr(0, name.find('.')));
  stem.erase(stem.find_last_not_of(' ') + 1);
  if (stem.size() > 3 && (stem.starts_with("com") || stem.starts_with("lpt"))) {
    return IsPortDigit(std::string_view(stem).substr(3));
  }
  return std::ranges::count(kDevices, stem) > 0;
}

}  // namespace

const LeadBytes& LeadBytesInUse() {
  if (!lead_bytes_in_use) lead_bytes_in_use = SystemLeadBytes();
  return *lead_bytes_in_use;
}

void UseLeadBytes(const LeadBytes& lead_bytes) { lead_bytes_in_use = lead_bytes; }

bool EndsInSeparator(std::string_view path) {
  const size_t last = FindLastOf(path, kSeparators);
  return last != kNone && last + 1 == path.size();
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  ForEachCharacter(
      lower, [&](size_t i) { lower[i] = std::tolower(static_cast<unsigned char>(lower[i])); });
  return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && LowerCase(a) == LowerCase(b);
}

std::string StripExtension(std::string_view path) {
  return std::string(path.substr(0, ExtensionStart(path)));
}

std::string ExtensionOf(std::string_view path) {
  return LowerCase(path.substr(ExtensionStart(path)));
}

std::string FileNameOf(std::string_view path) {
  const size_t separator = FindLastOf(path, kSeparators);
  return std::string(separator == kNone ? path : path.substr(separator + 1));
}

std::string ParentFolder(std::string_view path) {
  const size_t separator = FindLastOf(path, kSeparators);
  return std::string(separator == kNone ? "." : path.substr(0, separator));
}

std::string JoinRelative(const std::string& relative_folder, const std::string& name) {
  return relative_folder.empty() ? name : relative_folder + "\\" + name;
}

bool IsPlainFileName(std::string_view name) {
  // Windows drops the spaces at the end of a name, so ".. " is as bad as "..".
  const bool only_dots = name.find_first_not_of(". ") == kNone;
  return !only_dots && FindLastOf(name, "\\/:") == kNone && !IsDeviceName(name);
}

}  // namespace texwain
