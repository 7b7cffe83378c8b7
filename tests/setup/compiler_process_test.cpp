#include "setup/services/compiler_process.h"

#include <gmock/gmock.h>

#include "setup/sample_install.h"

namespace {

TEST(CompilerProcess, LetsATalkativeCompilerFinishAndKeepsTheStartOfBothStreams) {
  const ScratchFolder folder;
  WriteBytes(folder / "tcc.exe", TroubledCompiler());
  std::string output;
  EXPECT_TRUE(RunCompilerProcess(folder.Path(), {"succeed", "two words"}, output));
  EXPECT_TRUE(output.starts_with("[succeed][two words]xxx")) << output.substr(0, 80);
  // The text may pass 65536 bytes by at most 4095.
  EXPECT_THAT(output.size(), testing::AllOf(testing::Ge(65536u), testing::Le(69631u)));
}

TEST(CompilerProcess, SaysWhenThereIsNoCompiler) {
  // The earlier text must be replaced, not added to.
  std::string output = "earlier";
  EXPECT_FALSE(RunCompilerProcess(ScratchFolder().Path(), {}, output));
  EXPECT_EQ(output, "it could not be started");
}

}  // namespace
