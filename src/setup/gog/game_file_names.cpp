#include "setup/gog/game_file_names.h"

#include <algorithm>
#include <string_view>

#include "host/text.h"

namespace gog {
namespace {

constexpr std::string_view kWantedFiles[] = {"rainbowsix.exe", "constants.txt", "vct32150.dll",
                                             "mvoice.vxp"};
constexpr std::string_view kWantedFolders[] = {"data\\", "music\\"};

constexpr std::string_view kDevices[] = {
    "con",  "conin$", "conout$", "prn",  "aux",  "nul",  "com1", "com2",
    "com3", "com4",   "com5",    "com6", "com7", "com8", "com9", "lpt1",
    "lpt2", "lpt3",   "lpt4",    "lpt5", "lpt6", "lpt7", "lpt8", "lpt9",
};

bool IsOneOf(std::string_view name, const auto& names) {
  return std::ranges::find(names, name) != std::end(names);
}

bool IsWanted(std::string_view path) {
  return IsOneOf(path, kWantedFiles) ||
         std::ranges::any_of(kWantedFolders, [&](auto folder) { return path.starts_with(folder); });
}

// A colon names a drive or a hidden stream of a file.
bool IsForbidden(unsigned char c) { return c < ' ' || c == '\x7F' || c == ':'; }

// Windows finds a device in any folder, whatever spaces and extension follow its name.
bool IsDevice(std::string_view name) {
  name = name.substr(0, name.find('.'));
  while (name.ends_with(' ')) name.remove_suffix(1);
  return IsOneOf(name, kDevices);
}

// Windows drops trailing dots and spaces, so a name of nothing else is a folder on the way here.
bool IsPlainName(std::string_view name) {
  return name.find_first_not_of(". ") != std::string_view::npos && !IsDevice(name) &&
         std::ranges::none_of(name, IsForbidden);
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
