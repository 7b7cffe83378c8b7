// A setup built the way a release is, from generated lists of the real lists' shape. Its runtime is
// still the stand-in, and its game the sample with empty files under the generated names.
#include <gmock/gmock.h>

#include "host/files.h"
#include "setup/sample_install.h"

namespace {

std::vector<std::string> EnglishEagleWatchFiles() {
  std::vector<std::string> files;
  for (const std::string& row : Lines(ReadText(RELEASE_LISTS "/eagle-watch.txt"))) {
    if (row.find("\\french\\") != std::string::npos) continue;
    if (row.find("\\german\\") != std::string::npos) continue;
    files.push_back(row.substr(row.starts_with('*') ? 1 : 0));
  }
  return files;
}

TEST(Release, FollowsItsListsAndWantsHalfOfEagleWatch) {
  SampleInstall sample;
  sample.setup = RELEASE_SETUP;
  const std::string cd = sample.MoveEagleWatchToCd({"ENGLISH"});
  DeleteTree(cd + "data");
  const std::vector<std::string> files = EnglishEagleWatchFiles();
  for (int i = 0; i < 605; ++i) WriteText(cd + "data\\" + files.at(i), "");

  sample.ExpectFailed(
      sample.RunSetup({"--eaglewatch", cd}),
      "Only 605 of Eagle Watch's 1212 files were found: is this the Eagle Watch CD?");

  WriteText(cd + "data\\" + files.back(), "");
  const ProgramResult result = sample.RunSetup({"--eaglewatch", cd});
  EXPECT_EQ(result.exit_code, 0);
  // The sample shares the names of a map, a plan and the material file with the real game.
  EXPECT_THAT(Lines(result.output),
              testing::IsSupersetOf(
                  {"  (6164 of the game's own files are not in this copy of Rainbow Six)",
                   "  606 Eagle Watch files copied to mpack (some of the CD's optional files are "
                   "not in this copy)."}));
  sample.ExpectPlaysEagleWatch();
}

}  // namespace
