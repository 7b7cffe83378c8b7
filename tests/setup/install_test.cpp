// The install's entry with an installer as its source, under services that the test supplies.
#include "setup/install/install.h"

#include <gmock/gmock.h>

#include <new>

#include "host/files.h"
#include "setup/gog/inno_script.h"
#include "setup/sample_install.h"

namespace {

using testing::ElementsAre;

// All four runs share one sample and one error list, so order matters: the three refused runs come
// first, while the destination must still be absent, and the one that gets as far as the compiler
// comes last.
TEST(Install, UnpacksNothingWhenRefusedAndCleansUpWhenMemoryRunsOut) {
  const SampleInstall sample;
  InnoScript script("");
  for (const auto& [name, contents] : ReadTree(sample.game)) script.Add(name, contents);
  const SetupOptions options{
      .source = sample.scratch / "setup.exe", .destination = sample.destination, .console = true};
  WriteText(options.source, script.Compile());

  std::vector<std::string> errors;
  const SetupHost host{
      .log =
          [&](const std::string& line, bool is_error) {
            if (is_error) errors.push_back(line);
          },
      .progress = [](int32_t, int32_t) {},
      .write_ffmpeg = [](const std::string&) { return true; },
      // By now both work folders are in use.
      .write_compiler = [](const std::string&, std::string&) -> bool { throw std::bad_alloc(); }};

  // Each refused run changes its own copy of the valid options, so only that change can be the
  // cause.
  SetupOptions over_eagle_watch = options;
  over_eagle_watch.eagle_watch_folder = sample.destination;
  EXPECT_FALSE(RunInstall(over_eagle_watch, host));
  SetupOptions over_the_game = options;
  over_the_game.destination = sample.game;
  EXPECT_FALSE(RunInstall(over_the_game, host));
  SetupOptions in_no_language = options;
  in_no_language.install_eagle_watch = true;
  in_no_language.language = "en";
  EXPECT_FALSE(RunInstall(in_no_language, host));
  EXPECT_FALSE(IsFolder(sample.destination));

  // These options are good, so the false result comes from the std::bad_alloc in write_compiler,
  // which the install has to catch and log, and still remove its work folders.
  EXPECT_FALSE(RunInstall(options, host));
  EXPECT_FALSE(sample.HasWorkFolder());
  // One error for each run, in the order of the runs; an extra one would fail the match.
  EXPECT_THAT(errors,
              ElementsAre("The destination must be a different folder from the Eagle Watch folder.",
                          "The destination holds a copy of the game. Choose another folder.",
                          "Eagle Watch's language must be english, french or german.",
                          testing::HasSubstr("there is not enough memory")));
}

}  // namespace
