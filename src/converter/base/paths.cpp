#include "converter/base/paths.h"

#include <algorithm>
#include <cctype>

namespace texwain {
namespace {

constexpr size_t kNone = std::string_view::npos;

constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
// The last three are the superscripts one to three, which Windows takes for digits here.
constexpr std::string_view kPortDigits = "0123456789\xb9\xb2\xb3";

size_t ExtensionStart(std::string_view path) {
  const size_t last = path.find_last_of(".\\/");
  return last != kNone && path[last] == '.' ? last : path.size();
}

// A device answers to its name in every folder, whatever spaces and extensions follow.
bool IsDeviceName(std::string_view name) {
  std::string stem = LowerCase(name.substr(0, name.find('.')));
  stem.erase(stem.find_last_not_of(' ') + 1);
  if (stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt"))) {
    return kPortDigits.find(stem.back()) != kNone;
  }
  return std::ranges::count(kDevices, stem) > 0;
}

}  // namespace

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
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
  const size_t separator = path.find_last_of(kSeparators);
  return std::string(separator == kNone ? path : path.substr(separator + 1));
}

std::string ParentFolder(std::string_view path) {
  const size_t separator = path.find_last_of(kSeparators);
  return std::string(separator == kNone ? "." : path.substr(0, separator));
}

std::string JoinRelative(const std::string& relative_folder, const std::string& name) {
  return relative_folder.empty() ? name : relative_folder + "\\" + name;
}

bool IsPlainFileName(std::string_view name) {
  // Windows drops the spaces at the end of a name, so ".. " is as bad as "..".
  const bool only_dots = name.find_first_not_of(". ") == kNone;
  return !only_dots && name.find_first_of("\\/:") == kNone && !IsDeviceName(name);
}

}  // namespace texwain
