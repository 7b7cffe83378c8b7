/*
 * Turns the process's command line into SetupOptions in two steps. Windows splits it into words,
 * and ParseOptions walks those words against kOptions. Each row of that table points at the
 * members its option sets, so the loop needs no case for a single option.
 */
#include "setup/command_line.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "host/code_page.h"
#include "host/text.h"

namespace {

struct Option {
  std::string_view name;
  bool SetupOptions::*flag;
  std::string SetupOptions::*value;
};

constexpr Option kOptions[] = {
    {"--source", nullptr, &SetupOptions::source},
    {"--dest", nullptr, &SetupOptions::destination},
    {"--migrate", &SetupOptions::migrate_campaigns, nullptr},
    {"--plans", &SetupOptions::migrate_plans, nullptr},
    {"--eaglewatch", &SetupOptions::install_eagle_watch, &SetupOptions::eagle_watch_folder},
    {"--ewmigrate", &SetupOptions::migrate_eagle_watch_campaigns, nullptr},
    {"--ewplans", &SetupOptions::migrate_eagle_watch_plans, nullptr},
    {"--language", nullptr, &SetupOptions::language},
};

// An option that is a flag too can do without its value, so it leaves the next option alone.
bool Takes(const Option& option, const std::string& next) {
  return option.value && !(option.flag && next.starts_with("--"));
}

}  // namespace

std::vector<std::string> SplitCommandLine(const wchar_t* command_line) {
  int count = 0;
  const std::unique_ptr<wchar_t*[], decltype(&LocalFree)> words(
      CommandLineToArgvW(command_line, &count), LocalFree);
  std::vector<std::string> arguments;
  // Counts from 1 to pass over the program's name. If Windows cannot split the line, words is null
  // and the list stays empty.
  for (int i = 1; words && i < count; ++i) arguments.push_back(ToAnsi(words[i]));
  return arguments;
}

SetupOptions ParseOptions(const std::vector<std::string>& arguments) {
  SetupOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const Option* option = std::ranges::find(kOptions, arguments[i], &Option::name);
    if (option == std::end(kOptions)) continue;
    if (option->flag) options.*option->flag = true;
    // "--eaglewatch C:\EW" sets both the flag and the folder, while "--eaglewatch --plans" sets
    // only the flag and leaves "--plans" for the next round.
    if (i + 1 < arguments.size() && Takes(*option, arguments[i + 1])) {
      // The increment uses up the value, so it is not looked up as an option itself.
      options.*option->value = arguments[++i];
    }
  }
  options.language = ToLower(options.language);
  return options;
}
