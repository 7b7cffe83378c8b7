// The conversions and the walks, on real folders.
#include "converter/actions.h"

#include <windows.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "converter/base/code_page.h"
#include "converter/decoded.h"
#include "converter/fixtures.h"
#include "converter/formats/manifest.h"
#include "converter/formats/png.h"
#include "host/handle.h"
#include "support/process.h"
#include "support/scratch.h"

namespace texwain {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::StartsWith;
using testing::UnorderedElementsAre;

// Holds all large free ranges of the address space while it lives.
class MemoryShortage {
 public:
  // Reserves address space without committing memory, 32 MB at a time, until no free range of that
  // size is left. An address space of 4 GB has room for at most 128 of them.
  MemoryShortage() {
    constexpr size_t kRangeBytes = 32 << 20;
    while (void* range = VirtualAlloc(nullptr, kRangeBytes, MEM_RESERVE, PAGE_NOACCESS)) {
      // VirtualFree takes a size of 0 with MEM_RELEASE and gives back the whole reservation. The
      // deleter does this when the vector goes.
      ranges_.emplace_back(range, [](void* held) { VirtualFree(held, 0, MEM_RELEASE); });
    }
    // Gives one range back, so that ordinary work still finds memory while a picture that needs
    // far more does not. It relies on at least one reservation having succeeded.
    ranges_.pop_back();
  }

 private:
  std::vector<std::shared_ptr<void>> ranges_;
};

Picture Doubled(const Picture& picture) {
  Picture large{2 * picture.width, 2 * picture.height, {}, picture.has_alpha};
  // Row and column are halved separately, so a source pixel becomes a block of 2 by 2. For a
  // picture of 2 by 1, pixel 7 of the 4 by 2 result is in row 7 / 4 = 1 and column 3, which gives
  // source row 0 and column 1.
  for (int i = 0; i < large.width * large.height; ++i) {
    large.pixels.push_back(
        picture.pixels[i / large.width / 2 * picture.width + i % large.width / 2]);
  }
  return large;
}

// What is left of a picture in a texture of that format.
Picture AsStored(const Picture& picture, const RsbFormat& format) {
  // Tests compare with this and not with the picture they started from, because 565 keeps just 5,
  // 6 and 5 bits of the 8 in a channel.
  return Decoded(DecodeRsbPicture, EncodeRsb(picture, format));
}

// Every test starts with a new scratch folder and a new session. Textures lie in `game_`, the
// pictures made from them in a folder inside it, and the textures made from those in another
// folder beside the pictures. ToPng and ToRsb walk these in turn and share the session, so what it
// learns in the first walk, such as key colours, is still there in the second.
class Actions : public testing::Test {
 protected:
  void PutTexture(const std::string& name, const Picture& picture, const RsbFormat& format) {
    WriteBytes(game_ + "\\" + name, EncodeRsb(picture, format));
  }
  void PutPng(const std::string& name, const Picture& picture) {
    WriteBytes(pngs_ + "\\" + name, EncodePng(picture));
  }
  // Gives pictures called "fence" the key colour 255 0 255. The match is by name without folder or
  // letter case, so sub\Fence.RSB and fence.rsb both get it.
  void PutFenceMaterial() { WriteText(game_ + "\\Halvorn.CXP", kFenceMaterial); }

  Picture Png(const std::string& name) {
    return Decoded(DecodePng, ReadBytes(pngs_ + "\\" + name));
  }
  std::vector<ManifestEntry> Entries() { return ParseManifest(ReadText(manifest_)); }

  // The texture that came back, which must have this format and this name, letter case included.
  Picture Result(const std::string& name, const RsbFormat& expected_format) {
    Picture picture;
    RsbFormat format;
    std::string error;
    // The lookup is by exact text, letter case included, and throws when there is no such file.
    // The tree is a temporary that lasts until the end of this statement, by which time the
    // picture has been decoded.
    EXPECT_TRUE(DecodeRsb(AsBytes(ReadTree(results_).at(name)), picture, format, error)) << error;
    EXPECT_EQ(format, expected_format) << name;
    return picture;
  }

  // Each returns what was logged after the announcement, and leaves the counts of that walk alone.
  std::vector<std::string> ToPng() { return Walk(ConvertFolderToPng, game_, pngs_); }
  std::vector<std::string> ToRsb() { return Walk(ConvertFolderToRsb, pngs_, results_); }

  // Stays the first member: the paths below are initialised from it, in the order of their
  // declaration.
  const ScratchFolder scratch_;
  const std::string game_ = scratch_ / "texture";
  const std::string pngs_ = game_ + "\\Converted_to_PNG";
  const std::string manifest_ = pngs_ + "\\Halvorn_Texwain.txt";
  const std::string results_ = game_ + "\\Game_Ready_Textures";
  std::vector<std::string> log_;
  // The sink writes into `log_`, which is therefore declared before the session.
  Session session_{.log_sink = [this](const std::string& line) { log_.push_back(line); }};

 private:
  std::vector<std::string> Walk(decltype(ConvertFolderToPng) action, const std::string& from,
                                const std::string& to) {
    log_.clear();
    session_.BeginAction();
    action(session_, from);
    // Lines that come before the announcement, such as those about material files that were read,
    // are not returned; a test that wants them looks into `log_`.
    const auto announcement = std::ranges::find(log_, "Converting " + from + " to " + to + " ...");
    // Returned in place of the log, so that a matcher fails with a text that tells why.
    if (announcement == log_.end()) return {"no announcement"};
    return {announcement + 1, log_.end()};
  }
};

TEST_F(Actions, TexturesComeBackWithTheirPixelsFormatsAndNames) {
  // Names with mixed letter case, subfolders and both slashes, and two fences in different
  // folders, of which one has no pixel in the key colour.
  const struct {
    std::string name;
    Picture picture;
    RsbFormat format;
  } textures[] = {
      {"Plain.rsb", Photo(40, 30), kPlain565},
      {"sub/deeper/MANY COLOURS.RSB", Photo(64, 64), kPaletted565},
      {"sub/Fence.RSB", Fence(32), kPaletted565},
      {"fence.rsb", Photo(8, 8), kPlain565},
  };
  for (const auto& texture : textures) PutTexture(texture.name, texture.picture, texture.format);
  PutFenceMaterial();

  EXPECT_THAT(ToPng(), IsEmpty());
  // The name of the picture is in lower case here, while the last field keeps the letters of the
  // texture's own name. Three numbers before the size give the key colour, with -1 for none.
  EXPECT_THAT(Entries(),
              UnorderedElementsAre(
                  ManifestEntry{"plain.png", "RSB2 0 5 6 5 0 -1 0 0 40 30 Plain.rsb"},
                  ManifestEntry{"sub\\deeper\\many colours.png",
                                "RSB2 1 5 6 5 0 -1 0 0 64 64 MANY COLOURS.RSB"},
                  ManifestEntry{"sub\\fence.png", "RSB2 1 5 6 5 0 255 0 255 32 32 Fence.RSB"},
                  ManifestEntry{"fence.png", "RSB2 0 5 6 5 0 255 0 255 8 8 fence.rsb"}));
  EXPECT_TRUE(Png("sub\\Fence.png").has_alpha);
  // The key colour must be gone even from pixels whose alpha is zero, where an upscaler could
  // still blend it into the visible ones.
  EXPECT_THAT(Png("sub\\Fence.png").pixels,
              testing::Not(testing::Contains(kMagenta & kColourMask)));

  // Only the manifest can tell now.
  for (const auto& texture : textures) std::filesystem::remove(game_ + "\\" + texture.name);
  // Without the textures and without the keys learnt in the first walk, format, key and name can
  // come from the manifest alone.
  session_.colour_keys.clear();
  // The totals are the picture sizes, 8 by 8 and 32 by 32. The photo has a key by its name but no
  // pixel that is see-through, hence 0.
  EXPECT_THAT(
      ToRsb(),
      ElementsAre("fence.png: see-through (key colour 255 0 255): 0 of 64 pixels",
                  "sub\\Fence.png: see-through (key colour 255 0 255): 576 of 1024 pixels"));
  EXPECT_EQ(session_.Counts(), "4 converted, 0 copied as they are, 0 failed");
  for (const auto& [name, picture, format] : textures) {
    EXPECT_EQ(Result(name, format), AsStored(picture, format)) << name;
  }
}

// The 4444 texture is called Fence and the material file gives that name a key, yet the magenta
// pixels have to stay as they are.
TEST_F(Actions, ATextureWithAlphaIgnoresItsKeyAndComesBackBled) {
  PutTexture("Fence.rsb", {4, 1, {0x88FF00FF, 0x11FFFFFF, 0x22336699, kMagenta}}, kPlain4444);
  PutFenceMaterial();
  ToPng();
  EXPECT_THAT(Entries(),
              ElementsAre(ManifestEntry{"fence.png", "RSB2 0 4 4 4 4 -1 0 0 4 1 Fence.rsb"}));
  EXPECT_THAT(ToRsb(), IsEmpty());
  // The faint white pixel keeps its alpha of 11 and takes the mean colour of its two neighbours:
  // FF and 33 give 99, 00 and 66 give 33, FF and 99 give CC.
  EXPECT_THAT(Result("Fence.rsb", kPlain4444).pixels,
              ElementsAre(0x88FF00FF, 0x119933CC, 0x22336699, kMagenta));
}

TEST_F(Actions, AnUpscaledFenceGetsItsKeyBackWithOrWithoutAlpha) {
  // Reduced to 565 beforehand, so that the results below can be compared pixel for pixel.
  const Picture fence = AsStored(Fence(16), kPlain565);
  PutTexture("Fence.rsb", fence, kPlain565);
  PutFenceMaterial();
  ToPng();
  // Row 9, column 9 of the doubled picture, which comes from row 4, column 4 of the small one, a
  // place between the bars.
  constexpr int kInAGap = 9 * 32 + 9;
  const std::string summary = "Fence.png: see-through (key colour 255 0 255): 576 of 1024 pixels";

  Picture with_alpha = Doubled(Png("Fence.png"));
  // A stray opaque colour in a gap, as an upscaler may leave one. The result must equal the clean
  // doubled fence, so this pixel has to become key colour again.
  with_alpha.pixels[kInAGap] = 0xFF102030;
  PutPng("Fence.png", with_alpha);
  EXPECT_THAT(ToRsb(), ElementsAre(summary));
  EXPECT_EQ(Result("Fence.rsb", kPlain565), Doubled(fence));

  Picture blurred = Doubled(fence);
  // The key colour slightly off, by 4, 4 and 3 in its channels. This picture has no alpha, so the
  // gaps can be found by colour alone, and the note in the log says so.
  std::ranges::replace(blurred.pixels, kMagenta, 0xFFFB04FC);
  blurred.pixels[kInAGap] = 0xFF102030;
  PutPng("Fence.png", blurred);
  EXPECT_THAT(
      ToRsb(),
      ElementsAre("note: Fence.png is see-through but has no transparency of its own: its "
                  "parts are found by colour, which an upscaler blurs. Converting the RSB to "
                  "PNG and upscaling that is cleaner.",
                  summary));
  EXPECT_EQ(Result("Fence.rsb", kPlain565), Doubled(fence));
}

TEST_F(Actions, WithoutAnEntryTheGamesTextureTellsNameFormatAndSize) {
  // 300 is more than the 256 above which a keyed picture of unknown size counts as resized. That
  // no note is logged for it shows that the size was taken from the game's texture.
  PutTexture("sub\\FENCE.rsb", Photo(300, 2), kPlain565);
  PutPng("sub\\fence.png", Photo(300, 2));
  WriteText(game_ + "\\BROKEN.rsb", "not a texture");
  PutPng("broken.png", Photo(2, 2));
  WriteBytes(pngs_ + "\\new.bmp", MakeBmp({.rows = {0, 0, 255, 0}}));
  // Neither line may decide anything here: the fence must come back under the game's name, not as
  // other.rsb, and in the game's format.
  WriteText(manifest_, "sub\\fence.png\tRSB2 1 5 6 5 1 -1 0 0 8 8 other.rsb\nbroken.png\tBMP\n");
  PutFenceMaterial();

  EXPECT_THAT(ToRsb(), ElementsAre("Read " + game_ + "\\Halvorn.CXP: 1 see-through pictures",
                                   StartsWith("sub\\fence.png: see-through")));
  Result("sub/FENCE.rsb", kPlain565);
  // The game's file cannot be decoded, so it gives its name but no format, and the picture is
  // written with a palette.
  Result("BROKEN.rsb", kPaletted565);
  // The four bytes of the BMP row are blue, green, red and one to fill the row, which makes one
  // red pixel.
  EXPECT_THAT(Result("new.RSB", kPaletted565).pixels, ElementsAre(0xFFFF0000));
}

// The key is set by hand and there is neither an entry nor a texture to tell the original size.
// 256 by 256 passes without a note; with 257 on one side the note comes.
TEST_F(Actions, AKeyedPictureOfUnknownSizeCountsAsResizedAbove256) {
  session_.colour_keys["fence"] = kMagentaKey;
  PutPng("fence.png", Photo(256, 256));
  EXPECT_THAT(ToRsb(), ElementsAre(StartsWith("fence.png: see-through")));
  PutPng("fence.png", Photo(4, 257));
  EXPECT_THAT(ToRsb(), ElementsAre(StartsWith("note: fence.png is see-through"), _));
}

TEST_F(Actions, TransparencyWithoutAKeyMakesA4444Texture) {
  session_.colour_keys["recorded"] = kMagentaKey;  // The manifest's word that there is none counts.
  for (const char* name : {"earlier.png", "new.png", "recorded.png"}) PutPng(name, Drawing({"# "}));
  WriteText(manifest_,
            "earlier.png\tRSB 0 5 6 5 0 Old.rsb\nrecorded.png\tRSB2 1 5 6 5 0 -1 0 0 2 1");
  // An entry decides whether the 4444 texture has a palette, and without one it gets a palette.
  // The original format is named just where an entry records it.
  EXPECT_THAT(ToRsb(),
              UnorderedElementsAre(
                  "note: earlier.png has transparency; written as 4444 (the original was 565)",
                  "note: new.png has transparency; written as 4444",
                  "note: recorded.png has transparency; written as 4444 (the original was 565)"));
  // The see-through pixel has the colour of its solid neighbour, with alpha 0.
  EXPECT_THAT(Result("Old.rsb", kPlain4444).pixels, ElementsAre(0xFF884422, 0x00884422));
  Result("new.RSB", kPaletted4444);
  Result("recorded.RSB", kPaletted4444);
}

TEST_F(Actions, OneActionWritesNoFileFromTwoPicturesButALaterOneMay) {
  const std::string first = pngs_ + "\\a.png";
  const std::string second = pngs_ + "\\b.bmp";
  PutPng("a.png", Photo(2, 2));
  WriteBytes(second, MakeBmp({.rows = {0, 0, 255, 0}}));
  const std::string texture = "RSB 0 5 6 5 0 ";
  // Pairs of names that Windows takes for one file: they differ in letter case, in a dot and space
  // at the end, or in the case of a letter beyond ASCII. In the second pair a copied BMP meets a
  // texture that an entry calls b.bmp.
  const struct {
    std::string first_output, second_entry, second_output;
  } cases[] = {
      {"B.rsb", "", "b.RSB"},
      {"b.bmp", "BMP", "b.bmp"},
      {"wall.rsb", texture + "wall.rsb. ", "wall.rsb. "},
      {"\xDC.rsb", texture + "\xFC.rsb", "\xFC.rsb"},
  };
  for (const auto& c : cases) {
    WriteText(manifest_, "a.png\t" + texture + c.first_output + "\nb.bmp\t" + c.second_entry);
    const std::string output = results_ + "\\" + c.first_output;
    session_.BeginAction();
    log_.clear();
    ConvertFilesToRsb(session_, {first, second});
    // The failure names both the output and the picture that was there first, and the file keeps
    // what the first picture gave.
    EXPECT_THAT(log_, ElementsAre("FAILED " + second + ": " + results_ + "\\" + c.second_output +
                                  " was already written from " + first));
    EXPECT_EQ(session_.Counts(), "1 converted, 0 copied as they are, 1 failed");
    const Bytes from_first = EncodeRsb(Photo(2, 2), kPlain565);
    EXPECT_EQ(ReadBytes(output), from_first);

    // A new action forgets what the last one wrote, so the second picture may now replace the
    // file.
    session_.BeginAction();
    ConvertFilesToRsb(session_, {second});
    EXPECT_NE(ReadBytes(output), from_first);
  }
}

TEST_F(Actions, AManifestCannotSendATextureElsewhere) {
  PutPng("a.png", Photo(2, 2));
  WriteText(scratch_ / "precious", "mine");
  // Counted from the results folder, two folders up is the scratch folder, so this name would lead
  // to the file written above.
  WriteText(manifest_, "a.png\tRSB2 0 5 6 5 0 -1 0 0 2 2 ..\\..\\precious");
  EXPECT_THAT(ToRsb(),
              ElementsAre("note: a.png has the original name \"..\\..\\precious\", which is "
                          "not a plain file name; written as a.RSB"));
  EXPECT_EQ(ReadText(scratch_ / "precious"), "mine");
  Result("a.RSB", kPlain565);
}

TEST_F(Actions, MaterialFilesAreReadOnceFromTheFolderOutwards) {
  // Seven folders below `game_`. Counting `deep` itself as the first, `game_` is the eighth folder
  // of the search and the scratch folder the ninth.
  const std::string deep = game_ + R"(\1\2\3\4\5\6\7)";
  // In the order of the search, which the log has to show: the folder itself, its texture folders,
  // then the folders further out.
  const std::string places[] = {deep, deep + "\\texture", deep + "\\data\\texture",
                                deep + "\\mpack\\texture", game_};
  std::vector<std::string> expected;
  for (const std::string& place : places) {
    WriteText(place + "\\Halvorn.CXP", kFenceMaterial);
    expected.push_back("Read " + place + "\\Halvorn.CXP: 1 see-through pictures");
  }
  // One folder beyond the reach of the search, so no line for it may appear in the log.
  WriteText(scratch_ / "Halvorn.CXP", "// nine folders out");
  WriteBytes(deep + "\\a.rsb", EncodeRsb(Photo(1, 1), kPlain565));
  // The same texture twice in different letter case: the material files are not read again, and
  // the second name is no conflict with the first.
  ConvertFilesToPng(session_, {deep + "\\a.rsb", game_ + R"(\1\2\3\4\5\6\7\A.RSB)"});
  EXPECT_EQ(log_, expected);
}

// A relative path runs out at the current folder, whose folders above are searched all the same,
// and a material file is read once however its path is spelled.
TEST_F(Actions, MaterialFilesAboveARelativePathAreThoseAboveTheCurrentFolder) {
  WriteText(game_ + "\\data\\texture\\Halvorn.CXP", kFenceMaterial);
  PutTexture("mine\\Fence.rsb", Fence(16), kPlain565);
  // The current folder belongs to the whole process; the relative path "mine" below is resolved
  // against it.
  ASSERT_TRUE(SetCurrentDirectoryA(game_.c_str()));
  // Two spellings of one folder in two actions. The single "Read" line shows that the session
  // remembers the material file from one action to the next.
  for (const std::string& folder : {std::string("mine"), game_ + "\\mine\\..\\mine"}) {
    session_.BeginAction();
    ConvertFolderToPng(session_, folder);
  }
  SetCurrentDirectoryA(scratch_.Path().c_str());
  EXPECT_THAT(log_,
              ElementsAre("Read " + game_ + "\\data\\texture\\Halvorn.CXP: 1 see-through pictures",
                          StartsWith("Converting mine to "), StartsWith("Converting ")));
  EXPECT_THAT(ParseManifest(ReadText(game_ + "\\mine\\Converted_to_PNG\\" + kManifestFileName)),
              ElementsAre(ManifestEntry{"fence.png", "RSB2 0 5 6 5 0 255 0 255 16 16 Fence.rsb"}));
}

TEST_F(Actions, ASecondRunKeepsEarlierEntriesAndReplacesReadOnlyResults) {
  PutTexture("a.rsb", Photo(2, 2), kPlain565);
  WriteText(game_ + "\\b.bmp", "first");
  // A copy takes the attribute along, so the second run finds a read-only b.bmp in its way, and a
  // read-only a.png from the line after the first run.
  SetFileAttributesA((game_ + "\\b.bmp").c_str(), FILE_ATTRIBUTE_READONLY);
  WriteText(manifest_, "gone.png\tkept");
  // Folders with the names that outputs go by, in any letter case, are left out of the walk;
  // otherwise results would be converted again.
  for (const char* skipped : {"game_ready_textures\\c.rsb", "sub\\Converted_to_BMP\\d.rsb"}) {
    PutTexture(skipped, Photo(2, 2), kPlain565);
  }
  ToPng();
  SetFileAttributesA((pngs_ + "\\a.png").c_str(), FILE_ATTRIBUTE_READONLY);

  EXPECT_THAT(ToPng(), IsEmpty());
  EXPECT_EQ(session_.Counts(), "1 converted, 1 copied as they are, 0 failed");
  // The entry for gone.png stays although there is no such picture: a run adds to the manifest and
  // does not start it anew.
  EXPECT_THAT(Entries(), UnorderedElementsAre(ManifestEntry{"gone.png", "kept"},
                                              ManifestEntry{"b.bmp", "BMP"}, _));
}

TEST_F(Actions, ChosenFilesEachUseTheirOwnFolder) {
  PutTexture("a.rsb", Photo(2, 2), kPlain565);
  PutTexture("sub\\b.rsb", Photo(2, 2), kPlain565);
  PutTexture("sub\\not chosen.rsb", Photo(2, 2), kPlain565);
  WriteBytes(game_ + "\\art\\c.png", EncodePng(Photo(2, 2)));
  ConvertFilesToPng(session_, {game_ + "\\a.rsb", game_ + "\\sub\\b.rsb"});
  // A picture inside Converted_to_PNG has its texture written beside that folder, one from
  // elsewhere in a folder next to the picture itself. b.rsb has its name from the manifest, c.RSB
  // has no entry and gets the default extension.
  ConvertFilesToRsb(session_, {game_ + R"(\sub\Converted_to_PNG\b.png)", game_ + "\\art\\c.png"});

  // The exact list also shows that a file which was not chosen stays unconverted.
  EXPECT_THAT(ReadTree(pngs_), ElementsAre(Pair("Halvorn_Texwain.txt", _), Pair("a.png", _)));
  EXPECT_THAT(ReadTree(game_ + "\\sub\\Game_Ready_Textures"), ElementsAre(Pair("b.rsb", _)));
  EXPECT_THAT(ReadTree(game_ + "\\art\\Game_Ready_Textures"), ElementsAre(Pair("c.RSB", _)));
}

TEST_F(Actions, EveryFailureIsLoggedAndCountedWithWindowsReason) {
  PutTexture("a.rsb", Photo(2, 2), kPlain565);
  PutTexture("b.rsb", Photo(2, 2), kPlain565);
  WriteText(game_ + "\\c.bmp", "");
  WriteText(game_ + "\\d.rsb", "");
  PutTexture("locked\\e.rsb", Photo(2, 2), kPlain565);
  PutTexture("sub\\f.rsb", Photo(2, 2), kPlain565);
  PutTexture("g.rsb", Photo(2, 2), kPlain565);
  PutTexture("held.rsb", Photo(2, 2), kPlain565);
  WriteText(game_ + "\\h.bmp", "");
  // Folders that carry the names of outputs, so that a file cannot be put there.
  for (const std::string& in_the_way :
       {pngs_ + "\\b.png", pngs_ + "\\c.bmp", manifest_, results_ + "\\a.rsb"}) {
    std::filesystem::create_directories(in_the_way);
  }
  WriteText(pngs_ + "\\sub", "a file where a folder goes");
  WriteText(pngs_ + "\\g.png", "an earlier picture");
  WriteText(pngs_ + "\\h.bmp", "an earlier copy");
  // As an image editor holds a picture that it shows, and as a program holds what it reads.
  const auto hold = [](const std::string& path, DWORD access) {
    // A share mode of 0 turns away every other attempt to open the file for reading or writing.
    // The backup flag is needed because one of the paths is a folder, which CreateFileA does not
    // open without it.
    return OwnHandle(CreateFileA(path.c_str(), access, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  };
  std::vector<Handle> held;
  for (const std::string& path :
       {game_ + "\\locked", pngs_ + "\\g.png", pngs_ + "\\h.bmp", game_ + "\\held.rsb"}) {
    held.push_back(hold(path, GENERIC_READ));
  }
  const std::string in_use = " (another program is using it)";
  const std::string folder_in_the_way = " (a folder of that name is in the way)";
  EXPECT_THAT(
      ToPng(),
      UnorderedElementsAre(
          "FAILED " + pngs_ + "\\b.png: cannot write the file" + folder_in_the_way,
          "FAILED " + game_ + "\\c.bmp: cannot copy it to " + pngs_ + "\\c.bmp" + folder_in_the_way,
          "FAILED " + game_ + "\\d.rsb: too short for an RSB",
          "FAILED " + game_ + "\\locked: cannot list the folder" + in_use,
          "FAILED " + pngs_ + "\\sub\\f.png: cannot write the file (the file " + pngs_ +
              "\\sub is in the way of its folder)",
          "FAILED " + pngs_ + "\\g.png: cannot write the file" + in_use,
          "FAILED " + game_ + "\\h.bmp: cannot copy it to " + pngs_ + "\\h.bmp" + in_use,
          "FAILED " + game_ + "\\held.rsb: cannot read the file" + in_use,
          "FAILED " + manifest_ + ": cannot write the file" + folder_in_the_way));
  // The one success is a.png. The nine failures include the manifest and the locked folder, which
  // counts once whatever is inside.
  EXPECT_EQ(session_.Counts(), "1 converted, 0 copied as they are, 9 failed");
  // The handles have to be closed before the files can be read and removed.
  held.clear();
  // A replacement that fails leaves the earlier file as it was.
  EXPECT_EQ(ReadText(pngs_ + "\\g.png"), "an earlier picture");
  EXPECT_EQ(ReadText(pngs_ + "\\h.bmp"), "an earlier copy");
  for (const char* earlier : {"\\g.png", "\\h.bmp"}) std::filesystem::remove(pngs_ + earlier);

  EXPECT_THAT(ToRsb(), ElementsAre("FAILED " + results_ + "\\a.rsb: cannot write the file" +
                                   folder_in_the_way));
  // No new action is begun here, so this failure is added to that of the walk before it, which
  // makes 2.
  ConvertFilesToRsb(session_, {pngs_ + "\\missing.png"});
  EXPECT_EQ(log_.back(), "FAILED " + pngs_ + "\\missing.png: there is no such file or folder");
  EXPECT_EQ(session_.Counts(), "0 converted, 0 copied as they are, 2 failed");
}

// Wine deletes the file that a link leads to, and a file's attributes are those of all its names:
// what a conversion removes or replaces is the name, never what it leads to.
TEST_F(Actions, NoRemovalOrReplacementReachesThroughALinkOrASecondName) {
  // Each place is one where a conversion removes or writes a file, tried with a link and with a
  // second name for the player's file.
  const struct {
    const char* what;
    std::string place;
    bool second_name;
  } cases[] = {
      {"a leftover link to be removed", "Converted_to_PNG\\~Halvorn Texwain 1-1.tmp", false},
      {"a leftover second name to be removed", "Converted_to_PNG\\~Halvorn Texwain 1-1.tmp", true},
      {"a leftover link among the textures", "Game_Ready_Textures\\~Halvorn Texwain 7-2.tmp",
       false},
      {"a link for a picture", "Converted_to_PNG\\a.png", false},
      {"a second name for a picture", "Converted_to_PNG\\a.png", true},
      {"a link for a texture", "Game_Ready_Textures\\a.rsb", false},
      {"a second name for a texture", "Game_Ready_Textures\\a.rsb", true},
  };
  const Bytes texture = EncodeRsb(Photo(2, 2), kPlain565);
  int count = 0;
  for (const auto& [what, place, second_name] : cases) {
    SCOPED_TRACE(what);
    // A folder of its own: leftovers are looked for once in each folder.
    const std::string folder = scratch_ / std::to_string(++count);
    const std::string players = scratch_ / ("game " + std::to_string(count));
    // The names with "~" are those of leftover temporary files; the others are names of outputs.
    const bool is_leftover = place.find('~') != std::string::npos;
    WriteBytes(folder + "\\a.rsb", texture);
    WriteText(players, "the player's");
    // Only a file that is not read-only can be deleted.
    if (!is_leftover) {
      ASSERT_TRUE(SetFileAttributesA(players.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    const std::string path = folder + "\\" + place;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (second_name) {
      ASSERT_TRUE(CreateHardLinkA(path.c_str(), players.c_str(), nullptr));
    } else {
      MakeFileLink(path, players);
    }

    session_.BeginAction();
    ConvertFolderToPng(session_, folder);
    ConvertFolderToRsb(session_, folder + "\\Converted_to_PNG");
    // One texture to PNG and one picture back.
    EXPECT_EQ(session_.Counts(), "2 converted, 0 copied as they are, 0 failed");
    // Checked before the file is read, so that one lost file is reported and the remaining cases
    // still run.
    if (!std::filesystem::exists(players)) {
      ADD_FAILURE() << "the player's file is gone";
      continue;
    }
    EXPECT_EQ(ReadText(players), "the player's");
    EXPECT_EQ(GetFileAttributesA(players.c_str()) & FILE_ATTRIBUTE_READONLY,
              is_leftover ? 0 : FILE_ATTRIBUTE_READONLY);
    // The leftovers are gone, and the texture has come back with the bytes it started with.
    EXPECT_THAT(ReadTree(folder),
                ElementsAre(Pair("Converted_to_PNG/Halvorn_Texwain.txt", _),
                            Pair("Converted_to_PNG/a.png", _),
                            Pair("Game_Ready_Textures/a.rsb", AsText(texture)), Pair("a.rsb", _)));
    // Takes the read-only attribute away again, since such a file cannot simply be deleted along
    // with its folder.
    SetFileAttributesA(players.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// Windows' ANSI functions would list Łodz.rsb as Lodz.rsb, which names another file.
TEST_F(Actions, ANameBeyondTheCodePageFailsAndStandsForNoOtherFile) {
  // Works with wide paths because the names it has to make cannot be written in the system's code
  // page.
  const auto put_beyond = [](const std::string& folder, const wchar_t* name, ByteView bytes) {
    const std::wstring path = ToWide(folder) + L"\\" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(std::filesystem::path(path), std::ios::binary)
        .write(AsText(bytes).data(), bytes.size());
  };
  // Two colours tell the files apart: red from Łodz.rsb in the place of blue would mean that the
  // wrong file was opened.
  const Picture red{1, 1, {MakePixel(255, 0, 0)}};
  const Picture blue{1, 1, {MakePixel(0, 0, 255)}};
  char ignored[4];
  BOOL lacks_it = FALSE;
  // Without the flag, Windows could put a plain L for Ł and report nothing lost. With it,
  // `lacks_it` tells whether the code page has the letter, and the test makes sense just where it
  // does not.
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"\u0141", 1, ignored, 4, nullptr, &lacks_it);
  ASSERT_TRUE(lacks_it) << "Ł is in the system's code page";
  PutTexture("Lodz.rsb", blue, kPlain565);
  put_beyond(game_, L"\u0141odz.rsb", EncodeRsb(red, kPlain565));
  put_beyond(game_, L"\u0141odz.txt", {});
  put_beyond(game_, L"\u0141\\a.rsb", EncodeRsb(red, kPlain565));
  const std::string reason = ": the name does not fit the system's ANSI code page";
  // "?" stands for the letter that does not fit. The text file is passed over without a word, as
  // it is no picture, and the folder fails as a whole.
  EXPECT_THAT(ToPng(), ElementsAre("FAILED " + game_ + "\\?odz.rsb" + reason,
                                   "FAILED " + game_ + "\\?" + reason));
  EXPECT_EQ(session_.Counts(), "1 converted, 0 copied as they are, 2 failed");
  EXPECT_EQ(Png("Lodz.png"), blue);

  // The same on the way back: the picture beyond the code page fails, and Lodz.rsb is still made
  // from the blue one.
  put_beyond(pngs_, L"\u0141odz.png", EncodePng(red));
  EXPECT_THAT(ToRsb(), ElementsAre("FAILED " + pngs_ + "\\?odz.png" + reason));
  EXPECT_EQ(Result("Lodz.rsb", kPlain565), blue);
}

// Other systems make names that Windows lists but opens as others: tex. would be tex, AUX.rsb the
// device AUX.
TEST_F(Actions, ANameThatWindowsTakesForAnotherFailsAndStandsForNothing) {
  const Picture red{1, 1, {MakePixel(255, 0, 0)}};
  const Picture blue{1, 1, {MakePixel(0, 0, 255)}};
  const auto put_as_named = [&](const std::string& name, const Picture& picture) {
    // The prefix keeps Windows from changing the name, which would otherwise lose its dot or space
    // or lead to a device.
    const std::wstring path = LR"(\\?\)" + ToWide(game_ + "\\" + name);
    // Makes one folder level at most and fails harmlessly where the folder exists. `game_` has to
    // be there already, which the texture written first sees to.
    CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
    const Bytes bytes = EncodeRsb(picture, kPlain565);
    const Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.get(), bytes.data(), bytes.size(), &written, nullptr)) << name;
  };
  // The folder that tex. would be mistaken for. It holds a blue picture, so a red one in its place
  // would give the mistake away.
  PutTexture("tex\\a.rsb", blue, kPlain565);
  for (const char* name : {"tex.\\a.rsb", "space \\a.rsb", "b.rsb.", "AUX.rsb", "com1.RSB"}) {
    put_as_named(name, red);
  }
  const std::string ending = ": Windows cannot open a name that ends in a dot or a space";
  EXPECT_THAT(ToPng(), UnorderedElementsAre("FAILED " + game_ + "\\tex." + ending,
                                            "FAILED " + game_ + "\\space " + ending,
                                            "FAILED " + game_ + "\\b.rsb." + ending,
                                            StartsWith("FAILED " + game_ +
                                                       "\\AUX.rsb: Windows "
                                                       "takes the name for its device "),
                                            StartsWith("FAILED " + game_ +
                                                       "\\com1.RSB: Windows "
                                                       "takes the name for its device ")));
  // One failure for each of the five names. A folder with such a name is reported itself and its
  // contents are not.
  EXPECT_EQ(session_.Counts(), "1 converted, 0 copied as they are, 5 failed");
  EXPECT_THAT(Entries(),
              ElementsAre(ManifestEntry{"tex\\a.png", "RSB2 0 5 6 5 0 -1 0 0 1 1 a.rsb"}));
  EXPECT_EQ(Png("tex\\a.png"), blue);
}

// A player may type a folder's path in any form that Windows takes for it.
TEST_F(Actions, EveryFormOfAFoldersPathNamesThatFolder) {
  PutTexture("a.rsb", Photo(2, 2), kPlain565);
  PutTexture("sub\\B.RSB", Fence(16), kPlain565);
  PutFenceMaterial();
  std::string slashed = game_;
  std::ranges::replace(slashed, '\\', '/');
  // Each "\." leaves the folder the same and makes the path longer, here to more than 260
  // characters; the "\sub\.." below does likewise.
  std::string dots = game_;
  std::string ups = game_;
  while (dots.size() <= 260) dots += "\\.";
  while (ups.size() <= 260) ups += "\\sub\\..";
  const std::string forms[] = {game_,   R"(\\?\)" + game_,   R"(\\.\)" + game_, R"(\??\)" + game_,
                               slashed, game_ + "\\sub\\..", game_ + ".",       dots,
                               ups};
  const std::map<std::string, std::string> originals = ReadTree(game_);
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    // Removes the outputs of the form before, so that files left from it cannot stand in for
    // missing ones.
    std::filesystem::remove_all(pngs_);
    std::filesystem::remove_all(results_);
    session_.BeginAction();
    ConvertFolderToPng(session_, form);
    ConvertFolderToRsb(session_, form + "\\Converted_to_PNG");
    // Two textures to PNG and the two pictures back.
    EXPECT_EQ(session_.Counts(), "4 converted, 0 copied as they are, 0 failed");
    if (!std::filesystem::exists(results_)) {
      ADD_FAILURE() << "no " << results_;
      continue;
    }
    std::map<std::string, std::string> results = ReadTree(results_);
    // Both textures have to match the originals byte for byte and in the letter case of their
    // names.
    EXPECT_TRUE(results.size() == 2 && results["a.rsb"] == originals.at("a.rsb") &&
                results["sub/B.RSB"] == originals.at("sub/B.RSB"));
  }
}

// What goes beside a Converted_to_PNG folder goes beside the one that Windows opens, however its
// path was typed.
TEST_F(Actions, TexturesGoBesideTheConvertedFolderThatWindowsTakesThePathFor) {
  PutTexture("a.rsb", Photo(2, 2), kPlain565);
  PutTexture("sub\\b.rsb", Photo(2, 2), kPlain565);
  ToPng();
  wchar_t short_name[MAX_PATH];
  ASSERT_GT(GetShortPathNameW(ToWide(pngs_).c_str(), short_name, MAX_PATH), 0u);
  // Where a volume keeps no short names, the short path equals the long one and its case below
  // would test nothing.
  ASSERT_NE(ToAnsi(short_name).text, pngs_);
  std::string long_text = game_;
  while (long_text.size() <= 260) long_text += "\\.";
  // Where a current folder is given, the typed path is relative to it: "." is then
  // Converted_to_PNG itself, and ".." is the same folder seen from its subfolder.
  const struct {
    std::string typed;
    const char* current_folder = nullptr;
  } cases[] = {
      {pngs_ + "."},
      {pngs_ + " "},
      {pngs_ + "\\."},
      {pngs_ + "\\sub\\.."},
      {ToAnsi(short_name).text},
      {long_text + "\\Converted_to_PNG"},
      {R"(\??\)" + pngs_},
      {".", "Converted_to_PNG"},
      {"..", "Converted_to_PNG\\sub"},
  };
  const std::map<std::string, std::string> textures = ReadTree(game_);
  // Kept to show that no texture was written in among the pictures.
  const std::map<std::string, std::string> pictures = ReadTree(pngs_);
  for (const auto& [typed, current_folder] : cases) {
    SCOPED_TRACE(typed);
    std::filesystem::remove_all(results_);
    if (current_folder) {
      ASSERT_TRUE(SetCurrentDirectoryA((game_ + "\\" + current_folder).c_str()));
    }
    session_.BeginAction();
    ConvertFolderToRsb(session_, typed);
    // Leaves the game's folders again, so that the next case starts from the same current folder.
    SetCurrentDirectoryA(scratch_.Path().c_str());
    EXPECT_EQ(session_.Counts(), "2 converted, 0 copied as they are, 0 failed") << log_.back();
    EXPECT_EQ(ReadTree(pngs_), pictures);
    if (!std::filesystem::exists(results_)) {
      ADD_FAILURE() << "nothing beside " << pngs_;
      continue;
    }
    EXPECT_THAT(ReadTree(results_),
                ElementsAre(Pair("a.rsb", textures.at("a.rsb")), Pair("sub/b.rsb", _)));
  }
  // A picture chosen in such a folder, too.
  std::filesystem::remove_all(results_);
  ConvertFilesToRsb(session_, {pngs_ + ".\\a.png"});
  EXPECT_EQ(ReadTree(pngs_), pictures);
  EXPECT_THAT(ReadTree(results_), ElementsAre(Pair("a.rsb", textures.at("a.rsb"))));
}

// A link back to a folder that holds it would be walked again and again, and its textures
// converted as often, until Windows gave up; one to a folder elsewhere is walked like any other.
TEST_F(Actions, ALinkBackToAFolderThatHoldsItFailsAlone) {
  // The first four lead to a folder that holds the link, the last to one outside the walk. An
  // empty target is the walked folder itself.
  const struct {
    std::string link, target;
  } links[] = {
      {"itself", ""},
      {"sub\\back", "\\sub"},
      {"sub\\up", ""},
      {"sub\\above", "\\.."},
      {"sub\\elsewhere", "\\..\\elsewhere"},
  };
  int count = 0;
  for (const auto& [link, target] : links) {
    SCOPED_TRACE(link);
    const std::string above = scratch_ / std::to_string(++count);
    const std::string folder = above + "\\texture";
    const std::string leads_to = target == "\\.." ? above : folder + target;
    // The third path puts a texture beside the walked folder, where the last link finds it.
    for (const char* name : {"\\a.rsb", "\\sub\\b.rsb", "\\..\\elsewhere\\c.rsb"}) {
      WriteBytes(folder + name, EncodeRsb(Photo(2, 2), kPlain565));
    }
    // The target is resolved beforehand, so the link holds a full path without "..", the same text
    // that the failure names.
    MakeFolderLink(folder + "\\" + link, std::filesystem::weakly_canonical(leads_to).string());

    log_.clear();
    session_.BeginAction();
    ConvertFolderToPng(session_, folder);
    std::vector<std::string> converted;
    for (const ManifestEntry& entry :
         ParseManifest(ReadText(folder + "\\Converted_to_PNG\\" + kManifestFileName))) {
      converted.push_back(entry.name);
    }
    // The link to a folder elsewhere must give no failure, and its texture is converted under the
    // path of the link.
    if (target.ends_with("elsewhere")) {
      EXPECT_THAT(log_, ElementsAre(StartsWith("Converting ")));
      EXPECT_THAT(converted, UnorderedElementsAre("a.png", "sub\\b.png", "sub\\elsewhere\\c.png"));
      continue;
    }
    EXPECT_THAT(
        log_, ElementsAre(
                  StartsWith("Converting "),
                  "FAILED " + folder + "\\" + link + ": cannot list the folder (it leads back to " +
                      std::filesystem::weakly_canonical(leads_to).string() + ", which holds it)"));
    // The other folders are still walked, and each texture is converted once.
    EXPECT_THAT(converted, UnorderedElementsAre("a.png", "sub\\b.png"));
  }
}

// Windows opens a device for a name such as AUX in every folder, whatever extension follows.
TEST_F(Actions, ADevicesNameGivenAsAFileFailsAndMakesNothing) {
  ConvertFilesToPng(session_, {game_ + "\\AUX.rsb", game_ + "\\nul.rsb"});
  ConvertFilesToRsb(session_, {pngs_ + "\\com1.png", game_ + "\\CON.bmp"});
  const std::string reason = ": Windows takes the name for its device ";
  EXPECT_THAT(log_, ElementsAre("FAILED " + game_ + "\\AUX.rsb" + reason + "AUX",
                                "FAILED " + game_ + "\\nul.rsb" + reason + "nul",
                                "FAILED " + pngs_ + "\\com1.png" + reason + "com1",
                                "FAILED " + game_ + "\\CON.bmp" + reason + "CON"));
  // Both calls belong to one action, so their failures add up to 4.
  EXPECT_EQ(session_.Counts(), "0 converted, 0 copied as they are, 4 failed");
  // Nothing was put into `game_` beforehand, so its absence shows that not even a folder for
  // outputs was made.
  EXPECT_FALSE(std::filesystem::exists(game_));
}

// Windows' programs, Explorer's ordinary calls and the converter's own could open no file beyond
// that length. Outputs are written beside their place under a longer name of their own first,
// which must not make an output fail whose own path fits.
TEST_F(Actions, NoOutputHasAPathLongerThanWindowsTakes) {
  // MAX_PATH is 260 and includes the zero at the end.
  constexpr size_t kWindowsTakes = 259;
  const Bytes texture = EncodeRsb(Photo(2, 2), kPlain565);
  // Goes past the three limits on the way. The manifest adds 20 characters and fits up to a length
  // of 239, the texture adds 9 and fits up to 250, the picture adds 6 and fits up to 253.
  for (size_t length = 235; length <= 272; ++length) {
    SCOPED_TRACE(length);
    // Converted_to_PNG has `length` characters, and Game_Ready_Textures beside it 3 more.
    const std::string parent = game_ + "\\" + std::to_string(length) + "\\";
    // 17 is the backslash and Converted_to_PNG. `parent` must not be longer than 218 characters,
    // or the subtraction wraps around at the first length of 235.
    const std::string folder = parent + std::string(length - 17 - parent.size(), 'A');
    const std::string pngs = folder + "\\Converted_to_PNG";
    ASSERT_EQ(pngs.size(), length);
    WriteBytes(folder + "\\a.rsb", texture);
    std::vector<std::string> expected_files = {"a.rsb"};
    std::vector<std::string> expected_failures;
    // Sorts one output into the files to be found or, with its message, into the failures, and
    // tells whether it fits.
    const auto expect = [&](const std::string& relative) {
      const std::string path = folder + "\\" + relative;
      if (path.size() <= kWindowsTakes) {
        expected_files.push_back(std::filesystem::path(relative).generic_string());
        return true;
      }
      expected_failures.push_back(
          "FAILED " + path + ": cannot write the file (its path is too long for Windows: " +
          std::to_string(path.size()) + " characters, of which Windows takes 259)");
      return false;
    };
    expect("Converted_to_PNG\\Halvorn_Texwain.txt");
    // Without the picture there is nothing to make a texture from, so its path is then expected
    // neither as a file nor as a failure.
    if (expect("Converted_to_PNG\\a.png")) expect("Game_Ready_Textures\\a.rsb");

    log_.clear();
    session_.BeginAction();
    ConvertFolderToPng(session_, folder);
    // With the longest paths nothing fits in the folder and it may not have been made; walking it
    // would add a failure that is not meant here.
    if (std::filesystem::exists(pngs)) ConvertFolderToRsb(session_, pngs);
    std::vector<std::string> failures;
    // The log also holds the announcements, which do not matter here.
    std::ranges::copy_if(log_, std::back_inserter(failures),
                         [](const std::string& line) { return line.starts_with("FAILED "); });
    EXPECT_THAT(failures, testing::UnorderedElementsAreArray(expected_failures));
    const std::map<std::string, std::string> tree = ReadTree(folder);
    std::vector<std::string> files;
    files.reserve(tree.size());
    for (const auto& [file, bytes] : tree) files.push_back(file);
    EXPECT_THAT(files, testing::UnorderedElementsAreArray(expected_files));
    if (tree.contains("Game_Ready_Textures/a.rsb")) {
      EXPECT_EQ(tree.at("Game_Ready_Textures/a.rsb"), AsText(texture));
    }
  }
}

TEST_F(Actions, APictureTooLargeForMemoryFailsAlone) {
  constexpr int kSide = 8192;
  // A row is one filter byte and 1024 bytes for 8192 pixels of one bit, so all rows together are
  // about 8 MB. Decoded to 32 bits a pixel, the picture needs 256 MB in one piece, more than the
  // shortage leaves.
  const Bytes black_rows = Deflate(Bytes(kSide * (1 + kSide / 8)));
  WriteBytes(pngs_ + "\\huge.png",
             MakePng({.width = kSide, .height = kSide, .depth = 1, .stream = black_rows}));
  PutPng("sub\\small.png", Photo(2, 2));
  // Made after the files, whose preparation needs memory too, and given back at the end of the
  // test.
  const MemoryShortage shortage;
  EXPECT_THAT(ToRsb(),
              ElementsAre("FAILED " + pngs_ + "\\huge.png: not enough memory for this picture"));
  EXPECT_EQ(session_.Counts(), "1 converted, 0 copied as they are, 1 failed");
}

TEST_F(Actions, APictureTooLargeForATextureIsNotWritten) {
  // 8193 is one more than a side may have; the picture of 8192 below is still taken.
  PutPng("wide.png", Photo(8193, 1));
  PutPng("sub\\widest.png", Photo(8192, 1));
  EXPECT_THAT(ToRsb(), ElementsAre("FAILED " + pngs_ + "\\wide.png: bad picture size"));
  EXPECT_THAT(ReadTree(results_), ElementsAre(Pair("sub/widest.RSB", _)));
}

TEST_F(Actions, ATextFileTooLargeForMemoryFailsAloneAndStaysAsItIs) {
  std::string text;
  while (text.size() < (16 << 20)) text += "x\t\n";
  const std::string material = game_ + "\\Halvorn.CXP";
  WriteText(material, text);
  WriteText(manifest_, text);
  PutTexture("a.rsb", Photo(2, 2), kPlain565);
  const std::string reason = ": not enough memory for this file";

  // Comes after the text has been built and written. The text alone is over 16 MB, half of the one
  // large range that is left.
  const MemoryShortage shortage;
  EXPECT_THAT(ToPng(), ElementsAre("FAILED " + manifest_ + reason));
  // The material file is read before the announcement, so its failure is missing from what ToPng
  // returns.
  EXPECT_EQ(log_.front(), "FAILED " + material + reason);
  EXPECT_EQ(session_.Counts(), "1 converted, 0 copied as they are, 2 failed");
  // The manifest must not be replaced by one that has just the new entry, which would lose
  // everything in it.
  EXPECT_EQ(std::filesystem::file_size(manifest_), text.size());
  EXPECT_THAT(ToRsb(), ElementsAre("FAILED " + manifest_ + reason));
}

TEST_F(Actions, AManifestThatCannotBeReadIsNotReplaced) {
  PutTexture("a.rsb", Photo(2, 2), kPlain565);
  WriteText(manifest_, "earlier.png\tkept");
  // Others may write to it, but not read it.
  Handle lock = OwnHandle(CreateFileA(manifest_.c_str(), GENERIC_READ, FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  // Writing would have been possible, so the old entry survives just because the walk does not
  // write what it could not read first.
  EXPECT_THAT(ToPng(), ElementsAre("FAILED " + manifest_ +
                                   ": cannot read the file (another program is using it)"));
  lock.reset();
  EXPECT_EQ(ReadText(manifest_), "earlier.png\tkept");
}

TEST_F(Actions, TheQuitMessageEndsAWalkWithTheManifestSaved) {
  for (const char* name : {"one\\a.rsb", "one\\b.rsb", "two\\a.rsb", "two\\b.rsb"}) {
    PutTexture(name, Photo(2, 2), kPlain565);
  }
  // The message waits in this thread's queue before the walk begins, and the walk has to notice it
  // by itself.
  PostQuitMessage(0);
  ToPng();
  // The walk ends after one of the four textures, and the entry for that one is in the manifest.
  EXPECT_EQ(session_.count_converted, 1);
  EXPECT_EQ(Entries().size(), 1u);
  MSG message = {};
  // The message has to be in the queue still, so that the program's own loop ends as well. Taking
  // it out here keeps it from ending a walk in a later test.
  EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
}  // namespace texwain
