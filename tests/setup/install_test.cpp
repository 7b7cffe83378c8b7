// The install's entry, under services that run out of memory half way.
#include "setup/install/install.h"

#include <gmock/gmock.h>

#include <new>

#include "setup/sample_install.h"

namespace {

TEST(Install, RunningOutOfMemoryIsAFailureThatLeavesNoWorkFolder) {
  const SampleInstall sample;
  std::vector<std::string> errors;
  const SetupHost host{.log =
                           [&](const std::string& line, bool is_error) {
                             if (is_error) errors.push_back(line);
                           },
                       .progress = [](int32_t, int32_t) {},
                       .write_ffmpeg = [](const std::string&) { return true; },
                       .write_compiler = [&](const std::string&) -> bool {
                         EXPECT_TRUE(sample.HasWorkFolder());
                         throw std::bad_alloc();
                       }};
  EXPECT_FALSE(RunInstall(
      {.source = sample.source, .destination = sample.destination, .console = true}, host));
  EXPECT_THAT(errors, testing::ElementsAre(testing::HasSubstr("there is not enough memory")));
  EXPECT_FALSE(sample.HasWorkFolder());
}

}  // namespace
