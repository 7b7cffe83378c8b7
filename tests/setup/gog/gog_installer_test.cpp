// Unpacking as the setup does it: into a real folder, by a 32-bit Windows process.

#include "setup/gog/gog_installer.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "host/files.h"
#include "setup/gog/inno_script.h"
#include "setup/gog/installer_layers.h"
#include "setup/gog/unpacking.h"
#include "support/process.h"

namespace {

// Reserves the process's address space, all but one stretch of `spare` bytes and some crumbs.
class ScarceMemory {
 public:
  // The spare stretch is reserved first and released last, which keeps it in one piece while
  // everything around it is taken. Sizes are halved from 1 GiB to 1 MiB, each until it fails, so
  // free gaps left elsewhere are smaller than 1 MiB. This is practical only in a 32-bit process,
  // whose address space is small.
  explicit ScarceMemory(size_t spare) {
    constexpr size_t kCrumb = 1 << 20;
    void* const kept_free = Reserve(spare);
    for (size_t size = 1 << 30; size >= kCrumb; size /= 2) {
      while (void* const stretch = Reserve(size)) reserved_.push_back(stretch);
    }
    Release(kept_free);
  }
  ~ScarceMemory() { std::ranges::for_each(reserved_, Release); }

 private:
  static void* Reserve(size_t size) {
    // Reserving without committing uses up addresses but no real memory.
    return VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
  }
  // MEM_RELEASE requires a size of 0 and gives back the whole reservation.
  static void Release(void* stretch) { VirtualFree(stretch, 0, MEM_RELEASE); }

  std::vector<void*> reserved_;
};

class GogInstaller : public testing::Test {
 protected:
  GogInstaller() { MakeFolders(work_); }

  // The error, which is empty after a success.
  std::string UnpackInto(const std::string& dest) {
    std::string error;
    // The return value and the error must agree: text on failure, none on success.
    const bool succeeded = UnpackGogInstaller(installer_, dest, {}, error);
    EXPECT_EQ(succeeded, error.empty());
    return error;
  }

  // Has to be declared before the two paths, which are built from it.
  ScratchFolder scratch_;
  const std::string installer_ = scratch_ / "installer.exe";
  // Two levels deep, so that a name climbing two or three folders up from data still lands inside
  // the scratch folder, where the test can see it.
  const std::string work_ = scratch_ / "install\\work";
};

TEST_F(GogInstaller, TellsInstallersFromOtherFiles) {
  EXPECT_FALSE(IsInnoInstaller(installer_));
  EXPECT_EQ(UnpackInto(work_), "could not open " + installer_);
  EXPECT_FALSE(IsInnoInstaller(REAL_PROGRAM));

  // Being an Inno Setup installer is a separate question from being one whose version can be read.
  WriteText(installer_, InnoScript("").Add("other.exe", "other").Compile(InnoVersion::TooOld));
  EXPECT_TRUE(IsInnoInstaller(installer_));

  // Held open by another program, it may be one or not.
  const Handle held = OwnHandle(
      CreateFileA(installer_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  std::string unknown;
  // The answer is false here too; only the filled-in text tells "could not find out" from "is not
  // one".
  EXPECT_FALSE(IsInnoInstaller(installer_, &unknown));
  EXPECT_EQ(unknown, "could not open " + installer_ + " (another program is using it)");
  EXPECT_EQ(UnpackInto(work_), unknown);
}

TEST_F(GogInstaller, MakesFoldersReplacesFilesAndNamesTheOneItCannotWrite) {
  const Files files = {{"RainbowSix.exe", "game"}, {"Data/a/b/c", "deep"}, {"Data/empty", ""}};
  InnoScript script("");
  for (const auto& [name, contents] : files) script.Add(name, contents);
  WriteText(installer_, script.Compile());
  // Longer than the new contents, so any of it left behind would show.
  WriteText(work_ + "\\RainbowSix.exe", "a longer, older file");
  EXPECT_EQ(UnpackInto(work_), "");
  EXPECT_EQ(ReadTree(work_), files);

  DeleteTree(work_ + "\\Data");
  WriteText(work_ + "\\Data", "in the folder's way");
  // The folder is given with a trailing backslash, which must not appear doubled in the message.
  EXPECT_EQ(UnpackInto(work_ + "\\"), "could not write " + work_ + "\\Data\\a\\b\\c (the file " +
                                          work_ + "\\Data is in the way of its folder)");
}

TEST_F(GogInstaller, ReportsAFileThatIsNotWrittenWhole) {
  WriteText(installer_, InnoScript("").Add("RainbowSix.exe", Noise(100'000)).Compile());
  // The process id keeps test runs at the same time from sharing a pipe name.
  const std::string folder = R"(\\.\pipe\halvorn)" + std::to_string(GetCurrentProcessId());
  const std::string path = folder + "\\RainbowSix.exe";
  const HungUpPipe full_disk(path);
  EXPECT_EQ(UnpackInto(folder), "could not write " + path + " (is the disk full?)");
}

TEST_F(GogInstaller, HostileNamesWriteNothing) {
  InnoScript script("");
  script.Add("RainbowSix.exe", "game");
  // Besides climbing out with "..", the names use what Windows treats specially: spaces and dots
  // at the end of a name, devices such as nul and con, and a colon for a stream. The others hold a
  // character outside ASCII, a control character and, once "@" is replaced below, a zero byte.
  for (const char* name : {"data/../../up", "data/../../../further", "data/.. /.. /spaces",
                           "data/.../dots", "data/nul", "data/con.txt", "data/x:stream",
                           "data/caf\xC3\xA9", "data/bell\a", "data/zero@byte"}) {
    script.AddInParts(name, "hostile");
  }
  // Plain entries take another route than files in parts, so that one gets a climbing name as
  // well.
  script.AddInParts(scratch_ / "absolute", "hostile").Add("data/../../plain", "hostile");
  InstallerLayers layers = TakeApart(script.Compile());
  // The length is given because the text would otherwise end at the zero byte. Both texts have 5
  // characters, so nothing in the header moves.
  ReplaceInHeader(layers, "zero@", std::string_view("zero\0", 5));
  WriteText(installer_, PutTogether(layers));

  EXPECT_EQ(UnpackInto(work_), "");
  // With the installer gone, the whole scratch folder must hold just the one good file, wherever a
  // bad name might have led.
  RemoveFile(installer_);
  EXPECT_EQ(ReadTree(scratch_.Path()), (Files{{"install/work/RainbowSix.exe", "game"}}));
  EXPECT_FALSE(IsFolder(work_ + "\\data"));
}

TEST_F(GogInstaller, ReadsBeyondFourGiB) {
  // Cut to 32 bits, 5 GiB becomes 1 GiB, which lies in the gap and not at the file.
  constexpr uint64_t kFar = uint64_t{5} << 30;
  InstallerLayers layers = TakeApart(InnoScript("Compression=none")
                                         .Add("data/far", "far")
                                         .Add("RainbowSix.exe", "game")
                                         .Compile());
  SetDataField(layers, 0, kOffsetInChunk, kFar);
  // The original bytes are overwritten, so "far" can be read only from its new place. That place
  // is found by adding kFar to the position of these marks.
  layers.chunks.replace(layers.chunks.find("far"), 3, "???");
  const std::string front = PutTogether(layers);
  // The gap takes no room on the disk.
  (std::ofstream(installer_, std::ios::binary) << front).seekp(front.rfind("???") + kFar) << "far";

  EXPECT_EQ(UnpackInto(work_), "");
  EXPECT_EQ(ReadTree(work_), (Files{{"RainbowSix.exe", "game"}, {"data/far", "far"}}));
}

TEST_F(GogInstaller, NeedsMemoryForOneCopyOfAFileButNotForItsChunk) {
  constexpr size_t kSpare = 32 << 20;
  InnoScript script("Compression=lzma2/fast\nSolidCompression=yes");
  // In one solid chunk of 100 MiB, these are files of 32, 4, 24 and 40 MiB. With 32 MiB to spare,
  // the chunk cannot be held whole, nor can two copies of the 24 MiB file, but one copy can. The
  // 40 MiB file cannot be held at all, and the files written before it remain.
  script.Add("unwanted", std::string(kSpare, 'u'))
      .Add("RainbowSix.exe", std::string(kSpare / 8, 'g'))
      .Add("data/large", std::string(kSpare / 4 * 3, 'l'))
      .Add("data/huge", std::string(kSpare / 4 * 5, 'h'));
  WriteText(installer_, script.Compile());

  const ScarceMemory scarce(kSpare);
  EXPECT_EQ(UnpackInto(work_),
            "could not unpack data\\huge from the installer (not enough memory)");
  EXPECT_EQ(std::filesystem::file_size(work_ + "\\RainbowSix.exe"), kSpare / 8);
  EXPECT_EQ(std::filesystem::file_size(work_ + "\\data\\large"), kSpare / 4 * 3);
  EXPECT_FALSE(IsFile(work_ + "\\data\\huge"));
}

TEST_F(GogInstaller, ReportsADictionaryThatCannotBeHad) {
  // By LZMA2's rule an even value n means 2 << (n / 2 + 11) bytes, here 2 << 25.
  constexpr char kPropertyFor64MiB = 28;
  InstallerLayers layers =
      TakeApart(InnoScript("Compression=lzma2").Add("RainbowSix.exe", "game").Compile());
  layers.chunks[4] = kPropertyFor64MiB;
  WriteText(installer_, PutTogether(layers));
  // With enough memory the larger dictionary does no harm, so the failure below is due to memory
  // alone.
  EXPECT_EQ(UnpackInto(work_), "");

  const ScarceMemory scarce(32 << 20);
  EXPECT_EQ(UnpackInto(work_),
            "a file in the installer could not be unpacked (not enough memory for its 64 MiB "
            "dictionary)");
}

}  // namespace
