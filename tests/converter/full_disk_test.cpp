// Writes that break off, as they do on a full disk. The test runs through with-small-files, which
// lets it make no file larger than kCap, so that each larger output breaks off there.
#include <gmock/gmock.h>

#include <fstream>

#include "converter/actions.h"
#include "converter/fixtures.h"
#include "converter/formats/manifest.h"
#include "support/scratch.h"

namespace texwain {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr size_t kCap = 64 << 10;

bool CanWrite(const std::string& path, size_t size) {
  std::ofstream file(path, std::ios::binary);
  return static_cast<bool>(file.write(std::string(size, 'x').data(), size).flush());
}

// Formatted, it is one byte short of the cap, and it grows with the next entry.
Manifest AlmostTooLarge(const std::string& folder) {
  Manifest manifest{folder};
  const auto line_size = [](const ManifestEntry& entry) {
    return (entry.name + "\t" + entry.value + "\r\n").size();
  };
  const ManifestEntry entry = {"earlier.png", "RSB2 0 5 6 5 0 -1 0 0 2 2 earlier.rsb"};
  const size_t room = kCap - 1 - FormatManifest(manifest).size();
  manifest.entries.assign(room / line_size(entry) - 1, entry);
  ManifestEntry last = {"last.png", ""};
  last.value.assign(room % line_size(entry) + line_size(entry) - line_size(last), 'v');
  manifest.entries.push_back(last);
  return manifest;
}

TEST(FullDisk, AWriteThatBreaksOffLeavesTheFileThatWasThere) {
  const ScratchFolder scratch;
  ASSERT_TRUE(CanWrite(scratch / "probe", kCap));
  ASSERT_FALSE(CanWrite(scratch / "probe", kCap + 1)) << "not run through with-small-files";

  const std::string game = scratch / "texture";
  const std::string pngs = game + "\\Converted_to_PNG";
  const std::string results = game + "\\Game_Ready_Textures";
  const std::string manifest = pngs + "\\Halvorn_Texwain.txt";
  // What earlier runs made.
  WriteText(pngs + "\\a.png", "an earlier picture");
  WriteText(results + "\\b.RSB", "an earlier texture");
  const std::string earlier_manifest = FormatManifest(AlmostTooLarge(pngs));
  ASSERT_EQ(earlier_manifest.size(), kCap - 1);
  WriteText(manifest, earlier_manifest);
  // What this one makes: a picture larger than its texture, the other way round, and one more
  // entry.
  WriteBytes(game + "\\a.rsb", EncodeRsb(Photo(160, 160), kPlain565));
  WriteText(game + "\\c.bmp", "a game's BMP");
  constexpr uint32_t kSide = 256;
  WriteBytes(pngs + "\\b.png", MakePng({.width = kSide,
                                        .height = kSide,
                                        .colour_type = 2,
                                        .stream = Deflate(Bytes(kSide * (1 + 3 * kSide)))}));
  const std::map<std::string, std::string> before = ReadTree(scratch / "");

  std::vector<std::string> log;
  Session session{.log_sink = [&](const std::string& line) { log.push_back(line); }};
  ConvertFolderToPng(session, game);
  const std::string reason = ": cannot write the file (the disk is full)";
  EXPECT_THAT(log, UnorderedElementsAre(_, "FAILED " + pngs + "\\a.png" + reason,
                                        "FAILED " + manifest + reason));
  log.clear();
  ConvertFilesToRsb(session, {pngs + "\\b.png"});
  EXPECT_THAT(log, ElementsAre("FAILED " + results + "\\b.RSB" + reason));

  std::map<std::string, std::string> after = ReadTree(scratch / "");
  EXPECT_EQ(after.extract("texture/Converted_to_PNG/c.bmp").mapped(), "a game's BMP");
  EXPECT_TRUE(after == before);
}

}  // namespace
}  // namespace texwain
