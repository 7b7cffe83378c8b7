// The game is not here, so the recompiler proves itself on a real program of the same compiler
// generation: 7-Zip's 7za.exe, with its switches, virtual functions and C++ exceptions.

#include <gmock/gmock.h>
#include <zlib.h>

#include <iostream>

#include "recompiler/abi/header_texts.h"
#include "recompiler/analysis/explore.h"
#include "recompiler/recompiled.h"
#include "support/program.h"
#include "support/scratch.h"

namespace rc {
namespace {

const Recompiled& RealProgram() {
  static const Recompiled program(ReadBytes(REAL_PROGRAM));
  return program;
}

// Of the code bytes that are neither padding nor jump tables, the share that functions own.
double OwnedShare(const Recompiled& program) {
  std::vector<bool> is_data(program.code_map.coverage.size());
  for (const auto [address, length] : program.code_map.data_ranges) {
    std::fill_n(is_data.begin() + (address - program.image.code_start), length, true);
  }
  double owned = 0;
  double missed = 0;
  for (size_t i = 0; i < is_data.size(); ++i) {
    if (program.code_map.coverage[i] != Coverage::None) {
      ++owned;
    } else if (!is_data[i] &&
               !IsPadding(ReadImageU8(program.image, program.image.code_start + i))) {
      ++missed;
    }
  }
  return owned / (owned + missed);
}

// What follows each `before` in the text, up to `after`, counted.
std::map<std::string, int> CountBetween(const std::string& text, std::string_view before,
                                        char after) {
  std::map<std::string, int> counts;
  for (size_t at = 0; (at = text.find(before, at)) != text.npos;) {
    at += before.size();
    ++counts[text.substr(at, text.find(after, at) - at)];
  }
  return counts;
}

TEST(RealProgram, ItsCodeIsFound) {
  const Recompiled& program = RealProgram();
  const AnalysisResult& analysis = program.analysis;
  std::cout << analysis.functions.size() << " functions, " << analysis.jump_tables.size()
            << " jump tables, " << analysis.inner_entries.size() << " inner entries, "
            << analysis.decoded_instructions << " instructions, " << analysis.rounds
            << " rounds, owned share " << OwnedShare(program) << ", "
            << program.code_map.not_recompiled << " not recompiled"
            << "\nstops: " << testing::PrintToString(CountBetween(program.c, "u, \"", '"')) << '\n';

  EXPECT_GT(analysis.functions.size(), 6000u);
  EXPECT_GT(analysis.jump_tables.size(), 10u);
  EXPECT_THAT(program.restarts, testing::Contains(testing::HasSubstr("catch continuations")));
  EXPECT_LT(analysis.rounds, 8u);
  // Nearly all of the rest uses bswap or AES instructions, or calls something that does. The
  // decoder knows neither, so those guesses are taken back.
  EXPECT_GT(OwnedShare(program), 0.90);
}

// This test runs natively and under Windows, so both must write the very same file. After a change
// that is meant to alter the generated C, take the new checksum from the failure.
TEST(RealProgram, EveryBuildWritesTheSameC) {
  const std::string& c = RealProgram().c;
  EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(c.data()), c.size()), 0x639730CAu);
}

#ifndef _WIN32
TEST(RealProgram, CompilesSilentlyIntoALibraryWithOneExportAndNoImport) {
  const ScratchFolder folder;
  WriteText(folder / "rc_abi.h", kAbiHeaderText);
  WriteText(folder / "rc_gen.h", kGenHeaderText);
  WriteText(folder / "rc_game.c", RealProgram().c);
  const ProgramResult compiler = RunProgram({TCC, "-Wall", "-nostdinc", "-nostdlib", "-shared",
                                             "-I.", "rc_game.c", LIBTCC1, "-o", "game.so"},
                                            folder.Path());
  EXPECT_EQ(compiler.output, "");
  ASSERT_EQ(compiler.exit_code, 0);

  const ProgramResult symbols =
      RunProgram({"nm", "--dynamic", "--format=just-symbols", folder / "game.so"});
  EXPECT_EQ(symbols.output, "rc_module\n");
}
#endif

}  // namespace
}  // namespace rc
