/*
 * Runs wide command lines through SplitCommandLine and ParseOptions and compares the whole
 * SetupOptions, so that a field which an argument should have left alone fails a case too.
 */
#include "setup/command_line.h"

#include <gtest/gtest.h>

namespace {

SetupOptions Parse(const std::wstring& arguments) {
  // The first word stands for the program's name. It is spelled like an option, so a parser that
  // read it would set migrate_campaigns and fail the cases that expect it unset.
  return ParseOptions(SplitCommandLine((L"--migrate.exe " + arguments).c_str()));
}

TEST(CommandLine, ReadsOptionsAndPassesOverTheRest) {
  // An option that needs a value takes the next word, whatever it looks like: in "--source --dest
  // x" the source is "--dest", and x is passed over.
  const std::pair<const wchar_t*, SetupOptions> cases[] = {
      {L"", {}},
      {LR"(--source "C:\My Games\R6" --dest D:\x)",
       {.source = R"(C:\My Games\R6)", .destination = R"(D:\x)"}},
      {L"--source a --source b --dest", {.source = "b"}},
      // No ANSI code page has this c with a circumflex, and no folder has a "?".
      {L"--dest \u0109efo", {.destination = "?efo"}},
      {L"--source --dest x", {.source = "--dest"}},
      {L"--Source a --dest=b stray", {}},
      {L"--migrate --ewplans", {.migrate_campaigns = true, .migrate_eagle_watch_plans = true}},
      {L"--plans --language German", {.language = "german", .migrate_plans = true}},
      {LR"(--eaglewatch E:\)", {.eagle_watch_folder = R"(E:\)", .install_eagle_watch = true}},
      {L"--eaglewatch --ewmigrate",
       {.install_eagle_watch = true, .migrate_eagle_watch_campaigns = true}},
      {L"--eaglewatch", {.install_eagle_watch = true}},
  };
  for (const auto& [arguments, options] : cases) EXPECT_EQ(Parse(arguments), options) << arguments;
}

TEST(CommandLine, KeepsALongArgumentWhole) {
  EXPECT_EQ(Parse(L"--dest " + std::wstring(3000, L'x')).destination, std::string(3000, 'x'));
}

}  // namespace
