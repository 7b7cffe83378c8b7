// The path helpers under Japanese Windows' code page, whose characters of two bytes hold the byte
// of "\" (ソ, 表) or of a letter: the second byte of ヂ is the lower case of the second byte of ア.
#include <gmock/gmock.h>
#include <windows.h>

#include "host/code_page.h"
#include "host/file_errors.h"
#include "host/files.h"
#include "host/handle.h"
#include "host/text.h"
#include "support/scratch.h"

namespace {

using testing::UnorderedElementsAre;

class CodePage932 : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 932u) << "run this as tests/support/under-code-page-932 would";
  }

  const std::string so = ToAnsi(L"\u30BD");
  const std::string table = ToAnsi(L"\u8868");
  const std::string a = ToAnsi(L"\u30A2");
  const std::string di = ToAnsi(L"\u30C2");
};

TEST_F(CodePage932, TextGoesByCharacters) {
  ASSERT_EQ(so, "\x83\x5C");
  ASSERT_EQ(ToLower(a.substr(1)), di.substr(1));
  // The listings' mark of a letter that the code page lacks.
  EXPECT_EQ(ToAnsi(L"\u0141ukasz"), "?ukasz");

  EXPECT_EQ(ToLower("SAVE\\" + a), "save\\" + a);
  EXPECT_NE(ToLower(a), ToLower(di));
  EXPECT_EQ(WithTrailingBackslash("C:\\" + so), "C:\\" + so + "\\");
  EXPECT_EQ(WithTrailingBackslash(so + "\\/"), so + "\\");
  EXPECT_EQ(LastBackslash("x\\" + table), 1u);
  EXPECT_EQ(LastBackslash(so), std::string::npos);
  EXPECT_EQ(FindBackslash(table + "\\x"), 2u);

  // The bytes of the western superscripts are letters here, and a port has no such digit.
  EXPECT_TRUE(IsOpenableName("COM\xB9"));
  EXPECT_TRUE(IsOpenableName("lpt\xB2.txt"));
  EXPECT_TRUE(IsOpenableName("COM" + so));
  EXPECT_FALSE(IsOpenableName("COM3"));
}

TEST_F(CodePage932, NamesOfTwoByteCharactersAreListedAndFoundAsAnyOther) {
  const ScratchFolder scratch;
  const std::string tree = scratch / "tree\\";
  // The test's own helpers would take the names for UTF-8.
  ASSERT_TRUE(MakeFolders(tree + so));
  for (const std::string& file : {so + "\\" + table + ".sav", a + ".cmp", di + ".cmp"}) {
    ASSERT_TRUE(WriteWholeFile(tree + file, file.data(), file.size()));
  }
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::string failure;
  ASSERT_TRUE(ListTree(tree, "", files, folders, failure)) << failure;
  EXPECT_THAT(files, UnorderedElementsAre(so + "\\" + table + ".sav", a + ".cmp", di + ".cmp"));
  EXPECT_THAT(folders, UnorderedElementsAre(so));
  for (const std::string& file : files) EXPECT_EQ(WhyUnopenable(tree, file), "") << file;

  files.clear();
  ASSERT_TRUE(FilesMatching(tree + so + "\\*", files, failure)) << failure;
  EXPECT_THAT(files, UnorderedElementsAre(table + ".sav"));
  EXPECT_EQ(OnDiskRelativePath(tree, so + "\\" + table + ".SAV"), so + "\\" + table + ".sav");
}

// Files named ソ and 表 alone, as a campaign's file may be: one is written, and one in a folder's
// way is said to be so.
TEST_F(CodePage932, AFileOfATwoByteNameIsWrittenAndSaidToBeInTheWay) {
  const ScratchFolder scratch;
  const std::string written = scratch / table;
  EXPECT_TRUE(WriteWholeFile(written, "x", 1));
  Bytes bytes;
  EXPECT_TRUE(ReadWholeFile(written, bytes) && bytes == Bytes{'x'});

  const std::string file = scratch / so;
  ASSERT_TRUE(
      OwnHandle(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
  EXPECT_FALSE(MakeFolders(file));
  EXPECT_EQ(WhyNoFolder(file, GetLastError()), " (a file of that name is in the way)");
  EXPECT_EQ(WhyNoFolder(file + "\\" + table, ERROR_PATH_NOT_FOUND),
            " (the file " + file + " is in the way of its folder)");
}

}  // namespace
