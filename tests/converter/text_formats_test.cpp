// Paths, the material file and the manifest.
#include <gmock/gmock.h>

#include "converter/base/paths.h"
#include "converter/fixtures.h"
#include "converter/formats/manifest.h"
#include "converter/formats/material_file.h"

namespace texwain {
namespace {

using namespace std::string_literals;
using Entries = std::vector<ManifestEntry>;

// A dot counts only after the last separator, so the folder a.b lends its file no extension.
// ExtensionOf answers in lower case, and a path without a folder has the parent ".".
TEST(Paths, ComeApartAtEitherSlash) {
  const struct {
    std::string path, stripped, extension, name, parent;
  } cases[] = {
      {R"(C:\a\Pic.old.PNG)", R"(C:\a\Pic.old)", ".png", "Pic.old.PNG", R"(C:\a)"},
      {R"(a.b\c)", R"(a.b\c)", "", "c", "a.b"},
      {R"(a\b.d/c)", R"(a\b.d/c)", "", "c", R"(a\b.d)"},
      {".png", "", ".png", ".png", "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripExtension(c.path), c.stripped);
    EXPECT_EQ(ExtensionOf(c.path), c.extension);
    EXPECT_EQ(FileNameOf(c.path), c.name);
    EXPECT_EQ(ParentFolder(c.path), c.parent);
  }
}

// In code page 932 the second byte of ソ and of 表 is that of a backslash, and that of ア is an A.
TEST(Paths, GoByTheCharactersOfTheCodePage) {
  LeadBytes shift_jis;
  // Lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC; those between are characters of a single byte.
  for (int byte = 0x81; byte <= 0xFC; ++byte) shift_jis[byte] = byte <= 0x9F || byte >= 0xE0;
  const LeadBytes before = LeadBytesInUse();
  // The table is shared by the path functions, so the old one goes back at the end. The checks are
  // EXPECT, which carries on after a failure and so still reaches that line.
  UseLeadBytes(shift_jis);
  const std::string so = "\x83\x5C", table = "\x95\x5C", a = "\x83\x41", di = "\x83\x61";
  const struct {
    std::string path, stripped, extension, name, parent;
  } cases[] = {
      {"C:\\" + so + ".rsb", "C:\\" + so, ".rsb", so + ".rsb", "C:"},
      {table + ".RSB", table, ".rsb", table + ".RSB", "."},
      {"x" + so + "\\" + a + ".png", "x" + so + "\\" + a, ".png", a + ".png", "x" + so},
      {"a.b" + so, "a", ".b" + so, "a.b" + so, "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripExtension(c.path), c.stripped);
    EXPECT_EQ(ExtensionOf(c.path), c.extension);
    EXPECT_EQ(FileNameOf(c.path), c.name);
    EXPECT_EQ(ParentFolder(c.path), c.parent);
  }
  // Only the bytes that are letters by themselves change: the 0x41 after 0x83 stays.
  EXPECT_EQ(LowerCase("A" + a + ".PNG"), "a" + a + ".png");
  // The second bytes, 0x41 and 0x61, differ just as A and a do, yet these are two different
  // characters.
  EXPECT_FALSE(EqualsIgnoringCase(a, di));
  EXPECT_FALSE(EndsInSeparator("x" + so));
  EXPECT_TRUE(EndsInSeparator("x" + so + "/"));
  EXPECT_TRUE(IsPlainFileName(so + ".rsb"));
  UseLeadBytes(before);
}

TEST(Paths, APlainNameCannotLeadOutOfItsFolder) {
  // A device name counts only when it is the whole part before the first dot, so com10.rsb and
  // a.nul pass.
  for (const char* name :
       {"Wall 01.RSB", "..rsb", "console.rsb", "com10.rsb", "comb.rsb", "a.nul"}) {
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  }
  // Windows drops dots and spaces at the end of a name, which makes ".. " the parent folder. A
  // colon leads to a drive or to a stream within a file.
  for (const char* name : {"", ".", "..", ".. ", "....", R"(..\x)", "a/b", "c:x", "a.rsb:hidden",
                           "NUL", "con.rsb", "Aux .a.b", "COM1.rsb", "lpt\xb2", "CONOUT$"}) {
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  }
}

TEST(MaterialFile, GivesEachMaterialItsFirstKey) {
  ColourKeys keys = {{"kept", {1, 1, 1}}, {"wall01", {2, 2, 2}}};
  const int count = ParseMaterialFile(R"(
      Material WALL01.RSB mipmap 1 colorkey 255 0 255 colorkey 9 9 9 End
      material odd.bmp COLORKEY 300 -1 blue// glued to the token
      end
      Material commented // colorkey 1 2 3
      End colorkey 4 5 6
      Material unended Material inner colorkey 7 8 9 End
      Material cut colorkey 1 2 //)",
                                      keys);
  // The three are wall01, odd and inner; "kept" was there before and does not count. Numbers keep
  // their low eight bits, so 300 gives 44 and -1 gives 255, and a word gives 0. A key after End
  // belongs to no material, and one cut short by a comment is no key.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(keys, (ColourKeys{{"kept", {1, 1, 1}},
                              {"wall01", kMagentaKey},
                              {"odd", {44, 255, 0}},
                              {"inner", {7, 8, 9}}}));
  EXPECT_EQ(FindColourKey(keys, "Wall01.png"), kMagentaKey);
  EXPECT_EQ(FindColourKey(keys, "cut.png"), (ColourKey{-1, 0, 0}));
}

TEST(Manifest, ReadsOnlyLinesWithATab) {
  // The suffix s keeps the zero byte in the text, and the value ends there. The first tab parts
  // name from value; later tabs and spaces stay, and carriage returns at the end go.
  EXPECT_EQ(
      ParseManifest("; a\tcomment\r\n\r\nno tab\nSub\\A.png\t two\twords \r\r\nb\t..\0x\nb\t"s),
      (Entries{{"sub\\a.png", " two\twords "}, {"b", ".."}, {"b", ""}}));
  // A line is read in pieces of at most 1023 characters. The semicolon and 1022 x's fill the
  // first, so the rest counts as a line of its own and no longer as a comment.
  EXPECT_EQ(ParseManifest(";" + std::string(1022, 'x') + "next\tpiece\n"),
            (Entries{{"next", "piece"}}));
}

TEST(Manifest, IsWrittenInOrderWithTheFirstOfANameReplaced) {
  Manifest manifest = {.entries = {{"sub\\a.png", "1"}, {"sub\\a.png", "2"}}};
  ManifestSet(manifest, "B.bmp", "BMP");
  // Names are compared and stored in lower case. Only the first of the two equal entries changes,
  // and that is also the one ManifestGet finds.
  ManifestSet(manifest, "Sub\\A.png", "3");
  EXPECT_EQ(ManifestGet(manifest, "SUB\\a.png"), "3");
  EXPECT_EQ(FormatManifest(manifest),
            "; Halvorn Texwain 1.0: what each picture here was in the game's files\r\n"
            "; picture<TAB>RSB2 paletted red green blue alpha key-red key-green key-blue"
            " (-1: no key colour) width height original-name,\r\n"
            ";   RSB paletted red green blue alpha original-name (an earlier Texwain), or BMP"
            " (a BMP in the game's files: copied back as it is)\r\n"
            "sub\\a.png\t3\r\nsub\\a.png\t2\r\nb.bmp\tBMP\r\n");
}

TEST(ManifestValue, KeepsALongNameWhole) {
  const OriginalTexture texture = {kPaletted565, kMagentaKey, 64, 32,
                                   std::string(250, 'n') + ".RSB"};
  const std::string value = "RSB2 1 5 6 5 0 255 0 255 64 32 " + texture.name;
  EXPECT_EQ(FormatManifestValue(texture), value);
  EXPECT_EQ(ParseManifestValue(value), texture);
}

TEST(ManifestValue, MayBeOfTheEarlierFormOrLackAName) {
  // Any number but 0 means paletted, and spaces before the name are skipped. The earlier form has
  // no key, which leaves it unset, whereas -1 in the newer form gives ColourKey{}, a known
  // absence.
  EXPECT_EQ(ParseManifestValue("RSB 2 4 4 4 4  my wall.rsb"),
            (OriginalTexture{.format = kPaletted4444, .name = "my wall.rsb"}));
  EXPECT_EQ(ParseManifestValue("RSB2 0 5 6 5 0 -1 0 0 8 4"),
            (OriginalTexture{kPlain565, ColourKey{}, 8, 4}));
}

TEST(ManifestValue, DoesNotParseWithFaultyNumbers) {
  // The last two would pass for the earlier form, with the 2 for its first number.
  for (const char* value :
       {"", "BMP", "rsb 1 5 6 5 0 a", "RSB 1 5 6 5 a", "RSB 1 5 6 6 0 a", "RSB 1 20 -4 0 0 a",
        "RSB 1 4294967301 6 5 0 a", "RSB2 1 2147483647 2147483647 18 0 -1 0 0 8 8 a",
        "RSB2 0 5 6 5 1 -1 0 0 8 8 a", "RSB2 0 5 6 5 0 -1 0 0 8 a"}) {
    EXPECT_EQ(ParseManifestValue(value), std::nullopt) << value;
  }
}

}  // namespace
}  // namespace texwain
