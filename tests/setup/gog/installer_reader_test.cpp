// Sound installers, all straight from the real compiler.

#include <gmock/gmock.h>

#include <utility>
#include <vector>

#include "setup/gog/container.h"
#include "setup/gog/inno_script.h"
#include "setup/gog/installer_layers.h"
#include "setup/gog/unpacking.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// In a solid chunk a file is reached only by decoding what lies before it.
constexpr char kSolid[] = "Compression=lzma2/fast\nSolidCompression=yes";

// Lists before and after the file entries, which the search for those must not trip over.
constexpr char kOtherLists[] = R"(
[Languages]
Name: en; MessagesFile: compiler:Default.isl
Name: de; MessagesFile: compiler:Languages\German.isl
[Tasks]
Name: desktop; Description: Desktop icon
[Dirs]
Name: {app}\data\save
[Icons]
Name: {group}\Game; Filename: {app}\RainbowSix.exe; Tasks: desktop
[Registry]
Root: HKCU; Subkey: Software\Sample; ValueType: string; ValueName: Path; ValueData: {app}
[Run]
Filename: {app}\RainbowSix.exe; Flags: postinstall
[UninstallDelete]
Type: files; Name: {app}\data\*.log)";

Files PlainFiles() {
#ifdef SAMPLE_GAME
  Files files = ReadTree(SAMPLE_GAME);
  files.erase("RainbowSixMP.exe");
#else
  // Only the Windows build has the sample game.
  Files files = {{"RainbowSix.exe", ReadText(REAL_PROGRAM)}, {"Constants.txt", "constants"}};
#endif
  // A real program gets the compiler to apply its call filter, and the noise behind it is dense
  // with the bytes that the filter looks for.
  files["VCT32150.dll"] = ReadText(REAL_PROGRAM) + Noise(400'003);
  files["data/Maps/Large.MAP"] = Noise(3 << 20);
  files["data/empty.txt"] = "";
  // Equal contents share one data entry, so two names must be written from the same data.
  files["data/twin of constants.txt"] = files.at("Constants.txt");
  return files;
}

struct Packing {
  std::string name;
  std::string compression;
  bool solid;
};

class EveryPacking : public testing::TestWithParam<Packing> {};

INSTANTIATE_TEST_SUITE_P(InstallerReader, EveryPacking,
                         testing::Values(Packing{"Stored", "none", false},
                                         Packing{"StoredSolid", "none", true},
                                         Packing{"Lzma", "lzma/fast", false},
                                         Packing{"LzmaSolid", "lzma/fast", true},
                                         Packing{"Lzma2", "lzma2/fast", false},
                                         Packing{"Lzma2Solid", "lzma2/fast", true}),
                         [](const auto& test) { return test.param.name; });

TEST_P(EveryPacking, UnpacksTheGameByteForByte) {
  // Static, so that the large contents are made once for the six packings.
  static const Files kPlain = PlainFiles();
  static const Files kInParts = {
      {"music/track 1, long.wav", Noise((2 << 20) + 5)},
      {"MVoice.vxp", "voice"},
      {"data/empty part.txt", ""},
  };
  const Packing& packing = GetParam();
  // kOtherLists begins with a line break, which ends the last setting's line.
  InnoScript script("Compression=" + packing.compression +
                    "\nSolidCompression=" + (packing.solid ? "yes" : "no") + kOtherLists);
  // Not one of the game's files, and in a solid chunk the reader must decode past it to reach
  // them.
  script.Add("readme.txt", Noise(200'000));
  for (const auto& [name, contents] : kPlain) script.Add(name, contents);
  // Of these only "data/no stream" is expected: its script call names a game file, whatever its
  // destination, and its size is 0. The others are a dependency's call, a file for {tmp}, an
  // external file that the installer does not hold, and a manual whose parts join to an unwanted
  // name.
  script.Add("data/directx.cab", "dependency", "BeforeInstall: before_install_dependency('dx')")
      .AddAt("{tmp}/data/helper.dll", "temporary")
      .AddAt("{app}/data/outside.txt", "external", "Flags: external")
      .AddAt("{tmp}/no stream", "", BeforeInstall("data/no stream", 1) + "; " + AfterInstall(0, 0))
      .AddInParts("manual.pdf", Noise(3000), 1000);
  // With parts of 1 << 20 bytes, the long track takes two full parts and one of 5 bytes.
  for (const auto& [name, contents] : kInParts) script.AddInParts(name, contents);
  const std::string installer = script.Compile();

  const Unpacked unpacked = Unpack(installer);
  EXPECT_EQ(unpacked.error, "");
  Files expected = kPlain;
  expected.insert(kInParts.begin(), kInParts.end());
  expected["data/no stream"] = "";
  ExpectSameFiles(unpacked.files, expected);

  // The compiler has done what this test is about.
  const std::vector<gog::InnoDataEntry> data = EntriesOf(TakeApart(installer)).data;
  if (packing.compression == "none") return;
  // In a solid chunk the last file starts after others. Otherwise each file has a chunk to itself
  // and starts at 0.
  EXPECT_EQ(data.back().offset_in_chunk > 0, packing.solid);
  const auto is_filtered = [](const auto& entry) { return entry.flags & gog::kCallFiltered; };
  // RainbowSix.exe and VCT32150.dll, whose contents begin with a program. Without this check, the
  // test could pass with no filtered data to undo.
  EXPECT_EQ(std::ranges::count_if(data, is_filtered), 2);
}

// Counts how often the reader goes to the first chunk's first compressed byte.
class PassCounter : public std::stringbuf {
 public:
  // The search for the loader table already seeks through this buffer. It cannot be counted, as
  // `chunk_content_` is still -1 then.
  explicit PassCounter(const std::string& installer) : std::stringbuf(installer) {
    std::istream stream(this);
    gog::InstallerFile file(stream);
    // The search starts at the data offset, so that the same four bytes in the installer's program
    // are not taken for the chunk's mark. The compressed bytes begin right after them.
    chunk_content_ = installer.find("zlb\x1A", gog::FindLoaderTable(file)->data_offset) + 4;
  }
  int passes = 0;

 protected:
  // Sees absolute seeks only. Relative ones go through seekoff.
  pos_type seekpos(pos_type position, std::ios::openmode mode) override {
    passes += position == chunk_content_;
    return std::stringbuf::seekpos(position, mode);
  }

 private:
  pos_type chunk_content_ = -1;
};

// Noise depends on the size alone, so "data/a again" equals "data/a" and shares its data entry. By
// then the reader has passed "data/b" and must start the chunk anew, which makes the fifth report
// 2. "data/c" lies ahead again and needs no third pass.
TEST(InstallerReader, DecodesASolidChunkAgainOnlyForAFileThatLiesBehind) {
  const Files expected = {{"RainbowSix.exe", "game"}, {"data/a", Noise(1'200'000)},
                          {"data/b", Noise(1000)},    {"data/a again", Noise(1'200'000)},
                          {"data/c", Noise(2000)},    {"data/empty", ""}};
  InnoScript script(kSolid);
  script.Add("RainbowSix.exe", "game").Add("unwanted", Noise(1'100'000));
  for (const char* name : {"data/a", "data/empty", "data/b", "data/a again", "data/c"}) {
    script.Add(name, expected.at(name));
  }
  PassCounter counter(script.Compile());
  std::istream stream(&counter);

  std::vector<int> passes;
  const Unpacked unpacked =
      Unpack(stream, [&](int32_t, int32_t) { passes.push_back(counter.passes); });
  ExpectSameFiles(unpacked.files, expected);
  EXPECT_THAT(passes, ElementsAre(1, 1, 1, 1, 2, 2));
}

// The uncompressed file sits in a chunk of its own, so the reader leaves the solid chunk and comes
// back to it. The total is 3, as the unwanted file is not counted.
TEST(InstallerReader, MovesBetweenStoredAndCompressedChunksAndReportsEachFile) {
  const std::string installer = InnoScript(kSolid)
                                    .Add("RainbowSix.exe", "game")
                                    .Add("data/stored", "stored", "Flags: nocompression")
                                    .Add("unwanted", "unwanted")
                                    .Add("data/packed", "packed")
                                    .Compile();
  std::vector<std::pair<int, int>> reports;
  const Unpacked unpacked =
      Unpack(installer, [&](int32_t done, int32_t total) { reports.emplace_back(done, total); });
  ExpectSameFiles(
      unpacked.files,
      {{"RainbowSix.exe", "game"}, {"data/stored", "stored"}, {"data/packed", "packed"}});
  EXPECT_THAT(reports, ElementsAre(Pair(1, 3), Pair(2, 3), Pair(3, 3)));
}

TEST(InstallerReader, RefusesAnOlderVersion) {
  EXPECT_EQ(Unpack(InnoScript("").Add("RainbowSix.exe", "game").Compile(InnoVersion::TooOld)).error,
            "this installer is a version Halvorn cannot read (Inno Setup Setup Data (5.5.6) (u))");
}

// "data/a" is a wanted name and comes first, yet it is not written: the program is looked for
// beforehand, and one in a subfolder does not count.
TEST(InstallerReader, RefusesAnotherProgramsInstallerBeforeWritingAnything) {
  const Unpacked unpacked =
      Unpack(InnoScript("").Add("data/a", "a").Add("bin/RainbowSix.exe", "b").Compile());
  EXPECT_EQ(unpacked.error,
            "there is no RainbowSix.exe in this installer: is it the Rainbow Six installer?");
  EXPECT_THAT(unpacked.files, IsEmpty());
}

TEST(InstallerReader, RefusesWhatItDoesNotRead) {
  const std::string compressed =
      "the installer's files are compressed in a way that Halvorn cannot read";
  // The last message takes its name from kInstallerName, with "-1.bin" in place of ".exe".
  const std::pair<std::string, std::string> cases[] = {
      {"Compression=zip/1", compressed},
      {"Compression=zip/9\nSolidCompression=yes", compressed},
      {"Compression=bzip/1\nSolidCompression=yes", compressed},
      {"Compression=bzip/9", compressed},
      {"DiskSpanning=yes",
       "the installer's files are in setup_rainbow_six-1.bin and the files after it: installers in "
       "several files are not read"},
  };
  for (const auto& [settings, error] : cases) {
    const std::string installer = InnoScript(settings)
                                      .Add("RainbowSix.exe", Noise(100'000))
                                      .Add("data/stored", "stored", "Flags: nocompression")
                                      .Compile();
    EXPECT_EQ(Unpack(installer).error, error) << settings;
  }
}

}  // namespace
