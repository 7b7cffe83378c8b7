#include "host/files.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <filesystem>
#include <map>

#include "host/handle.h"
#include "support/process.h"
#include "support/program.h"
#include "support/scratch.h"

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

class Files : public testing::Test {
 protected:
  void WriteReadOnly(std::string_view name, std::string_view text) {
    WriteText(scratch / name, text);
    ASSERT_TRUE(SetFileAttributesA((scratch / name).c_str(), FILE_ATTRIBUTE_READONLY));
  }

  ScratchFolder scratch;
};

TEST_F(Files, FoldersAreMadeWithTheirParentsButNotOverAFile) {
  EXPECT_FALSE(IsFolder(scratch / "a") || IsFile(scratch / "a"));
  EXPECT_TRUE(MakeFolders(scratch / "a\\b\\..\\c\\"));
  EXPECT_TRUE(MakeFolders(scratch / "a\\c"));
  EXPECT_TRUE(IsFolder(scratch / "a\\c") && !IsFile(scratch / "a\\c"));

  WriteText(scratch / "file", "");
  EXPECT_FALSE(MakeFolders(scratch / "file"));
  EXPECT_TRUE(IsFile(scratch / "file") && !IsFolder(scratch / "file"));

  // As long as Windows makes one, where a name of eight and three letters still fits, and none
  // longer, which Wine would make; one that is there already counts as made.
  const std::string longest = scratch / std::string(247 - scratch.Path().size(), 'x');
  EXPECT_TRUE(MakeFolders(longest));
  EXPECT_FALSE(MakeFolders(longest + "\\y"));
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_FALSE(std::filesystem::exists(longest + "\\y"));
  std::filesystem::create_directory(longest + "\\z");
  EXPECT_TRUE(MakeFolders(longest + "\\z\\"));
}

TEST_F(Files, AnOverlongPathIsLeftAsItIs) {
  EXPECT_EQ(FullPath(scratch / "a\\..\\b"), scratch / "b");
  const std::string overlong(600, 'x');
  EXPECT_EQ(FullPath(overlong), overlong);
}

TEST_F(Files, AFullPathNamesNoLookAlikeOfTheCurrentFolder) {
  namespace fs = std::filesystem;
  const fs::path before = fs::current_path();
  const fs::path foreign = fs::path(scratch.Path()) / L"\u0109efo";
  fs::create_directory(foreign);
  fs::current_path(foreign);
  EXPECT_EQ(FullPath("Halvorn"), scratch / "?efo\\Halvorn");
  EXPECT_FALSE(MakeFolders("Halvorn"));
  fs::current_path(before);
  fs::remove(foreign);
}

TEST_F(Files, WholeFilesAreReplacedAndReadBack) {
  Bytes bytes = {9};
  EXPECT_FALSE(ReadWholeFile(scratch / "file", bytes));
  EXPECT_THAT(bytes, ElementsAre(9));

  for (const Bytes& content : {Bytes{'\n', 0, 26, 3}, Bytes{7}, Bytes{}}) {
    ASSERT_TRUE(WriteWholeFile(scratch / "file", content.data(), content.size()));
    ASSERT_TRUE(ReadWholeFile(scratch / "file", bytes));
    EXPECT_EQ(bytes, content);
  }
  EXPECT_FALSE(WriteWholeFile(scratch / "missing\\file", "x", 1));

  // A name of one letter has only one temporary name, which a folder takes here. Neither that nor
  // a program that has the file open leaves anything but the old file.
  ASSERT_TRUE(WriteWholeFile(scratch / "a", "old", 3));
  MakeFolders(scratch / kPartialWrite);
  EXPECT_FALSE(WriteWholeFile(scratch / "a", "new", 3));
  EXPECT_EQ(ReadText(scratch / "a"), "old");
  RemoveDirectoryA((scratch / kPartialWrite).c_str());
  RemoveFile(scratch / "a");
  ASSERT_TRUE(WriteWholeFile(scratch / "file", "old", 3));
  {
    const Handle in_use =
        OwnHandle(CreateFileA((scratch / "file").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(WriteWholeFile(scratch / "file", "new", 3));
  }
  EXPECT_EQ(ReadText(scratch / "file"), "old");
  EXPECT_THAT(ReadTree(scratch.Path()), testing::ElementsAre(testing::Key("file")));
}

TEST_F(Files, ACopyReplacesAReadOnlyTargetAndIsWritable) {
  WriteReadOnly("source", "new");
  WriteReadOnly("target", "old");
  ASSERT_TRUE(CopyOverFile(scratch / "source", scratch / "target"));
  EXPECT_EQ(ReadText(scratch / "target"), "new");
  EXPECT_FALSE(GetFileAttributesA((scratch / "target").c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(CopyOverFile(scratch / "missing", scratch / "target"));
  EXPECT_EQ(ReadText(scratch / "target"), "new");

  // As in WholeFilesAreReplacedAndReadBack, a folder takes the only temporary name.
  WriteReadOnly("newer", "newer");
  ASSERT_TRUE(CopyOverFile(scratch / "source", scratch / "a"));
  MakeFolders(scratch / kPartialWrite);
  EXPECT_FALSE(CopyOverFile(scratch / "newer", scratch / "a"));
  EXPECT_EQ(ReadText(scratch / "a"), "new");
  RemoveDirectoryA((scratch / kPartialWrite).c_str());
  RemoveFile(scratch / "a");
  EXPECT_THAT(
      ReadTree(scratch.Path()),
      testing::ElementsAre(testing::Key("newer"), testing::Key("source"), testing::Key("target")));
}

// The names under which files are written first are taken by nobody else's file, a player's
// backups and read-only leftovers among them, and reach no further than the file's own name.
TEST_F(Files, ATemporaryNameIsNobodysFileAndFitsWhereTheFileFits) {
  using Writer = bool (*)(const std::string& source, const std::string& target);
  const std::pair<const char*, Writer> writers[] = {
      {"write",
       [](const std::string& source, const std::string& target) {
         const std::string bytes = ReadText(source);
         return WriteWholeFile(target, bytes.data(), bytes.size());
       }},
      {"copy over", CopyOverFile},
      {"copy to a new file", CopyToNewFile},
  };
  WriteReadOnly("source", "new");
  const std::string folder = scratch / "theirs\\";
  const std::map<std::string, std::string> theirs = {
      {"Halvorn.exe~", "backup"}, {"~alvorn.exe", "backup"}, {"~1lvorn.exe", "left"}};
  for (const auto& [name, writer] : writers) {
    SCOPED_TRACE(name);
    for (const auto& [file, text] : theirs) WriteText(folder + file, text);
    SetFileAttributesA((folder + "~1lvorn.exe").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(writer(scratch / "source", folder + "Halvorn.exe"));
    std::map<std::string, std::string> expected = theirs;
    expected["Halvorn.exe"] = "new";
    EXPECT_EQ(ReadTree(folder), expected);

    // A path as long as the ANSI functions take, MAX_PATH less its terminator; and none longer,
    // which Wine's would take.
    const std::string longest = folder + std::string(MAX_PATH - 1 - folder.size(), 'x');
    EXPECT_TRUE(writer(scratch / "source", longest));
    EXPECT_EQ(ReadText(longest), "new");
    EXPECT_FALSE(writer(scratch / "source", longest + "x"));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_FALSE(std::filesystem::exists(longest + "x"));
    DeleteTree(folder);
  }
}

TEST_F(Files, ACopyToANewFileReplacesNothing) {
  WriteText(scratch / "source", "new");
  WriteText(scratch / "target", "played on");
  EXPECT_FALSE(CopyToNewFile(scratch / "source", scratch / "target"));
  EXPECT_FALSE(CopyToNewFile(scratch / "missing", scratch / "other"));
  EXPECT_THAT(ReadTree(scratch.Path()), testing::ElementsAre(testing::Pair("source", "new"),
                                                             testing::Pair("target", "played on")));
}

TEST_F(Files, NamesTakeTheirLetterCaseFromTheDisk) {
  WriteText(scratch / "Music\\Track01.WAV", "");
  EXPECT_EQ(OnDiskName(scratch / "MUSIC"), "Music");
  EXPECT_EQ(OnDiskName(scratch / "missing"), "");
  const std::pair<const char*, const char*> cases[] = {
      {"music\\track01.wav", "Music\\Track01.WAV"},
      {"MUSIC\\", "Music\\"},
      {"music\\New\\x", "Music\\New\\x"},
      {"mus*", "mus*"},
      {"", ""},
  };
  for (const auto& [given, on_disk] : cases) {
    EXPECT_EQ(OnDiskRelativePath(scratch.Path(), given), on_disk);
  }
}

TEST_F(Files, ATreeIsListedAndDeletedWhole) {
  WriteReadOnly("tree\\A\\deep\\x.txt", "");
  WriteText(scratch / "tree\\b.txt", "");
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::string failure;
  EXPECT_TRUE(ListTree(scratch / "tree\\", "", files, folders, failure));
  EXPECT_THAT(files, UnorderedElementsAre("A\\deep\\x.txt", "b.txt"));
  EXPECT_THAT(folders, ElementsAre("A", "A\\deep"));

  EXPECT_TRUE(DeleteTree(scratch / "tree\\"));
  EXPECT_FALSE(IsFolder(scratch / "tree"));
  EXPECT_FALSE(DeleteTree(scratch / "tree"));
}

TEST_F(Files, AFolderIsKnownByWhereItIsAndNotByItsSpelling) {
  const std::string game = scratch / "Rainbow Six";
  WriteText(game + "\\data\\x.txt", "");
  MakeFolders(scratch / "Rainbow Sixx");
  MakeFolderLink(scratch / "link", game);
  char short_name[MAX_PATH];
  ASSERT_NE(GetShortPathNameA(game.c_str(), short_name, sizeof short_name), 0u);
  ASSERT_STRNE(short_name, game.c_str());

  const struct {
    std::string path, folder;
    bool within;
  } cases[] = {
      {game, game, true},
      {scratch / "x\\..\\RAINBOW SIX\\", game + "\\", true},
      {game + "\\Halvorn\\new", game, true},
      {scratch / "link\\Halvorn", game, true},
      {std::string(short_name) + "\\Halvorn", game, true},
      {R"(\\?\)" + game + "\\Halvorn", game, true},
      {game + "\\data\\x.txt", scratch / "link\\DATA", true},
      {scratch / "nowhere\\a", scratch / "NOWHERE", true},
      {scratch.Path(), game, false},
      {scratch / "Rainbow Sixx\\Halvorn", game, false},
      {game, "", false},
      {"", game, false},
  };
  for (const auto& [path, folder, within] : cases) {
    EXPECT_EQ(LiesWithin(path, folder), within) << path << " in " << folder;
  }
}

// Listed in ANSI, Łukasz would come back as its look-alike Lukasz, and Echo. as Echo; both lists
// would lose one of the two. Each is listed as itself, and WhyUnopenable tells it apart.
TEST_F(Files, AListingHoldsEveryEntryAsItselfAndSaysWhichCannotBeOpened) {
  const std::string tree = scratch / "tree\\";
  WriteText(tree + "Lukasz\\x.sav", "");
  WriteText(tree + "Echo\\x.sav", "");
  MakeFolderAsNamed(tree, L"\u0141ukasz");
  MakeFolderAsNamed(tree, L"Echo.");
  WriteAsNamed(tree, L"Echo.\\y.sav", "");
  WriteAsNamed(tree, L"AUX.pln", "");
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::string failure;
  ASSERT_TRUE(ListTree(tree, "", files, folders, failure)) << failure;
  EXPECT_THAT(files,
              UnorderedElementsAre("Lukasz\\x.sav", "Echo\\x.sav", "Echo.\\y.sav", "AUX.pln"));
  EXPECT_THAT(folders, UnorderedElementsAre("Lukasz", "?ukasz", "Echo", "Echo."));
  files.clear();
  ASSERT_TRUE(FilesMatching(tree + "*.pln", files, failure));
  EXPECT_THAT(files, ElementsAre("AUX.pln"));

  const std::pair<const char*, std::string> cases[] = {
      {"Lukasz\\x.sav", ""},
      {"?ukasz\\x.sav",
       "?ukasz has letters in its name that are not in Windows' language for non-Unicode "
       "programs"},
      {"Echo.\\y.sav", "Echo. ends in a dot or a space, which Windows leaves out of names"},
      {"a \\b", "a  ends in a dot or a space, which Windows leaves out of names"},
      {"AUX.pln", "AUX.pln has the name of a device, which Windows opens instead"},
      {"x\\com1 .a.b\\y", "x\\com1 .a.b has the name of a device, which Windows opens instead"},
  };
  for (const auto& [relative, why] : cases) {
    EXPECT_EQ(WhyUnopenable(tree, relative), why.empty() ? "" : tree + why) << relative;
  }
  // Windows would read the device, which may never end.
  Bytes bytes;
  EXPECT_FALSE(ReadWholeFile(tree + "AUX.pln", bytes));
}

// A folder that the player types is held to the same rules, wherever the name stands and however
// the path is written, but for the forms in which Windows takes every name as it is.
TEST(TypedFolders, AreRefusedByTheFirstNameThatWindowsWouldNotTakeAsItIs) {
  const std::string dot_or_space = " ends in a dot or a space, which Windows leaves out of names";
  const std::string device = " has the name of a device, which Windows opens instead";
  const std::pair<const char*, std::string> cases[] = {
      {R"(C:\Games \Halvorn)", R"(C:\Games )" + dot_or_space},
      {R"(C:\Halvorn \)", R"(C:\Halvorn )" + dot_or_space},
      {R"(C:\Halvorn...\)", R"(C:\Halvorn..)" + dot_or_space},
      {R"(C:\Halvorn. \x)", R"(C:\Halvorn. )" + dot_or_space},
      // Windows drops these ends, so the folder is the one that every program takes it for.
      {"C:/Games./Halvorn/", ""},
      {R"(C:\Halvorn )", ""},
      {R"(C:\Halvorn...)", ""},
      {R"(C:\AUX)", R"(C:\AUX)" + device},
      {R"(C:\x\lpt1.txt\AUX)", R"(C:\x\lpt1.txt)" + device},
      {"C:com1", "C:com1" + device},
      {R"(C:\Games\.\a\..\Halvorn\.)", ""},
      {R"(\\server\share\Halvorn)", ""},
      {R"(\\?\C:\Games \AUX.)", ""},
      {R"(\\.\C:\COM1\Halvorn)", ""},
      {"", ""},
  };
  for (const auto& [typed, why] : cases) EXPECT_EQ(WhyNotAsTyped(typed), why) << typed;
}

// Held open by another program, or forbidden to the player: no folder passes for an empty one.
TEST_F(Files, AListingThatIsNotWholeFailsAndSaysWhy) {
  WriteText(scratch / "locked\\x.sav", "");
  const Handle lock = OwnHandle(CreateFileA((scratch / "locked").c_str(), GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  ASSERT_TRUE(lock);
  const std::string locked = scratch / "locked cannot be listed";
  // The folder, and why ListTree and FilesMatching fail in it; empty when they do not.
  const std::string cases[][3] = {
      {"", locked, ""},
      {"locked\\", locked, locked},
      {"missing\\", "", ""},
  };
  for (const auto& [folder, tree_failure, matching_failure] : cases) {
    SCOPED_TRACE(folder);
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string failure;
    EXPECT_EQ(ListTree(scratch / folder, "", files, folders, failure), tree_failure.empty());
    EXPECT_EQ(failure, tree_failure);
    failure.clear();
    EXPECT_EQ(FilesMatching(scratch / folder + "*", files, failure), matching_failure.empty());
    EXPECT_EQ(failure, matching_failure);
  }
  std::vector<std::string> files;
  std::string failure;
  EXPECT_TRUE(FilesMatching(scratch / "*.cmp", files, failure));
  EXPECT_TRUE(files.empty());
}

// A link back up would be listed inside itself, ever deeper; a link that leads aside is listed.
TEST_F(Files, AListingSaysWhereALinkLeadsBack) {
  MakeFolders(scratch / "loop\\a\\b");
  MakeFolderLink(scratch / "loop\\a\\b\\up", scratch / "loop");
  MakeFolderLink(scratch / "loop\\a\\itself", scratch / "loop\\a");
  WriteText(scratch / "aside\\x.sav", "");
  MakeFolders(scratch / "linked");
  MakeFolderLink(scratch / "linked\\aside", scratch / "aside");
  const auto leads_back = [&](const char* link) {
    return scratch / "loop\\" + link + " is a link back to a folder that holds it";
  };
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::string failure;
  EXPECT_FALSE(ListTree(scratch / "loop\\", "", files, folders, failure));
  // Which of the two is met first is the file system's order.
  EXPECT_THAT(failure, testing::AnyOf(leads_back("a\\b\\up"), leads_back("a\\itself")));

  // Up past the root of the listing: named where it is met first, not once more inside itself.
  MakeFolders(scratch / "game\\data\\text");
  MakeFolderLink(scratch / "game\\data\\text\\up", scratch / "game");
  failure.clear();
  EXPECT_FALSE(ListTree(scratch / "game\\data\\", "", files, folders, failure));
  EXPECT_EQ(failure, scratch / "game\\data\\text\\up is a link back to a folder that holds it");

  files.clear();
  failure.clear();
  EXPECT_TRUE(ListTree(scratch / "linked\\", "", files, folders, failure)) << failure;
  EXPECT_THAT(files, ElementsAre("aside\\x.sav"));
}

// Wine can make no reparse point of any other kind for DeleteTree to meet.
TEST(ReparseTag, IsALinkWhenItNamesAnotherPlaceOrIsUnknown) {
  EXPECT_TRUE(IsLinkTag(IO_REPARSE_TAG_MOUNT_POINT));
  EXPECT_TRUE(IsLinkTag(IO_REPARSE_TAG_SYMLINK));
  EXPECT_TRUE(IsLinkTag(0));
  EXPECT_FALSE(IsLinkTag(IO_REPARSE_TAG_CLOUD_6));
}

// That a link to a folder itself goes cannot be shown here: Wine does not remove a link of the
// host, and stays named. A link to a file goes, also one whose name leaves no room for another
// beside it, and Wine would have deleted its target in its place; nor does the empty folder that a
// link leads to go, which Wine would remove.
TEST_F(Files, DeletingATreeOrAFileDoesNotFollowLinks) {
  WriteText(scratch / "saves\\precious.cmp", "kept");
  WriteReadOnly("saves\\Alpha.cmp", "kept");
  MakeFolders(scratch / "empty");
  WriteText(scratch / "tree\\file", "");
  MakeFolderLink(scratch / "tree\\link", scratch / "saves");
  MakeFolderLink(scratch / "tree\\empty link", scratch / "empty");
  MakeFileLink(scratch / "tree\\file link", scratch / "saves\\precious.cmp");
  MakeFileLink(scratch / "tree\\read-only link", scratch / "saves\\Alpha.cmp");
  for (const size_t length : {254, 255}) {
    MakeFileLink(scratch / "tree\\long\\" + std::string(length, 'n'),
                 scratch / "saves\\precious.cmp");
  }
  MakeFolderLink(scratch / "top", scratch / "saves");
  MakeFileLink(scratch / "alone", scratch / "saves\\precious.cmp");

  std::string link_left;
  EXPECT_FALSE(DeleteTree(scratch / "tree", link_left));
  EXPECT_THAT(link_left, testing::AnyOf(scratch / "tree\\link", scratch / "tree\\empty link"));
  EXPECT_FALSE(DeleteTree(scratch / "top\\", link_left));
  EXPECT_EQ(link_left, scratch / "top");
  EXPECT_TRUE(RemoveFile(scratch / "alone"));
  EXPECT_FALSE(IsFile(scratch / "tree\\file") || IsFile(scratch / "tree\\file link") ||
               IsFile(scratch / "alone") || IsFolder(scratch / "tree\\long"));
  EXPECT_EQ(ReadText(scratch / "saves\\precious.cmp"), "kept");
  EXPECT_EQ(ReadText(scratch / "saves\\Alpha.cmp"), "kept");
  EXPECT_TRUE(GetFileAttributesA((scratch / "saves\\Alpha.cmp").c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(IsFolder(scratch / "empty"));
}

}  // namespace
