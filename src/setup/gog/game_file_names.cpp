#include "setup/gog/game_file_names.h"

#include <algorithm>
#include <string_view>

#include "host/text.h"

namespace gog {
namespace {

constexpr std::string_view kWantedFiles[] = {"rainbowsix.exe", "constants.txt", "vct32150.dll",
                                             "mvoice.vxp"};
constexpr std::string_view kWantedFolders[] = {"data\\", "music\\"};

bool IsOneOf(std::string_view name, const auto& names) {
  return std::ranges::find(names, name) != std::end(names);
}

bool IsWanted(std::string_view path) {
  return IsOneOf(path, kWantedFiles) ||
         std::ranges::any_of(kWantedFolders, [&](auto folder) { return path.starts_with(folder); });
}

// A colon names a drive or a hidden stream of a file.
bool IsForbidden(unsigned char c) { return c < ' ' || c == '\x7F' || c == ':'; }

// What Windows would open under another name, or as a device, is somewhere else on the way here.
bool IsPlainName(std::string_view name) {
  return !name.empty() && IsOpenableName(name) && std::ranges::none_of(name, IsForbidden);
}

bool IsPlainPath(std::string_view path) {
  for (size_t end; (end = path.find('\\')) != std::string_view::npos; path.remove_prefix(end + 1)) {
    const bool doubled_separator = end == 0;
    if (!doubled_separator && !IsPlainName(path.substr(0, end))) return false;
  }
  return IsPlainName(path);
}

}  // namespace

std::string SelectGameFile(std::string path) {
  std::ranges::replace(path, '/', '\\');
  const std::string lower = ToLower(path);
  return IsWanted(lower) && IsPlainPath(lower) ? path : "";
}

}  // namespace gog
