// Where the destination leaves the install no room: a path longer than Windows takes, and a disk
// that fills up. The real HalvornSetup.exe must say which, and never guess.
#include <gmock/gmock.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include "host/files.h"
#include "setup/gog/inno_script.h"
#include "setup/sample_install.h"
#include "support/process.h"
#include "support/program.h"

namespace {

using std::string;

// Windows' narrow calls take paths of fewer than MAX_PATH characters, and make folders only where
// a name of eight and three letters would still fit.
constexpr size_t kLongestFile = 259;
constexpr size_t kLongestFolder = 247;

// Every file that an install leaves, and every folder, also under the temporary name of a file.
void ExpectWithinWindowsLimits(const string& destination) {
  for (const auto& [name, contents] : ReadTree(destination)) {
    const string path = destination + name;
    EXPECT_LE(path.size() + 1, kLongestFile) << path;
    const size_t cut = name.rfind('/');
    EXPECT_LE(cut == string::npos ? destination.size() - 1 : destination.size() + cut,
              kLongestFolder)
        << path;
  }
}

// Through the installer, its files are unpacked in the destination first, and there is less room.
TEST(DestinationRoom, ALongDestinationIsRefusedFirstAndTheLongestThatIsNamedInstalls) {
  for (const bool from_installer : {false, true}) {
    SCOPED_TRACE(from_installer ? "from the installer" : "from the folder");
    SampleInstall sample;
    // The installer's unpacked files hold no mission pack.
    const std::vector<string> options = {from_installer ? "--migrate" : "--eaglewatch"};
    if (from_installer) {
      InnoScript script("");
      for (const auto& [name, contents] : ReadTree(sample.game)) script.Add(name, contents);
      sample.source = sample.scratch / "setup.exe";
      WriteText(sample.source, script.Compile());
    }
    // Past MAX_PATH, and then at the first length past the one that the refusal names.
    size_t longest = 0;
    for (const size_t length : {size_t{270}, size_t{0}}) {
      sample.MakeDestinationLong(length ? length : longest + 1);
      const ProgramResult result = sample.RunSetup(options);
      std::smatch named;
      ASSERT_TRUE(
          std::regex_search(result.output, named, std::regex("need one of at most (\\d+)\\.")))
          << result.output;
      longest = std::stoul(named[1]);
      sample.ExpectFailed(
          result, "The path of the destination is too long for Windows: " + sample.destination +
                      " has " + std::to_string(sample.destination.size()) +
                      " characters, and the install's files need one of at most " + named[1].str() +
                      ". Choose a folder with a shorter path.");
      EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << "a line before it";
      EXPECT_FALSE(IsFolder(sample.destination));
    }
    sample.MakeDestinationLong(longest);
    const ProgramResult result = sample.RunSetup(options);
    ASSERT_EQ(result.exit_code, 0) << result.output;
    sample.ExpectPlays();
    ExpectWithinWindowsLimits(sample.destination);
  }
}

// The game plays without its music, so a track or a folder of it whose path in the destination is
// longer than Windows takes is left out with its line, and the install goes on. None is written
// there, and a folder that an earlier install made there is not filled: a track that would fit in
// it stays out, and so does everything below it.
TEST(DestinationRoom, MusicTooLongForTheDestinationIsLeftOutWithItsLine) {
  SampleInstall sample;
  const string track = string(90, 't') + ".wav";
  const string folder(72, 'f');
  const string made_before(73, 'm');
  WriteText(sample.game + "MUSIC\\" + track, "long");
  for (const string& name : {folder, made_before}) {
    WriteText(sample.game + "MUSIC\\" + name + "\\b.wav", "fits");
    WriteText(sample.game + "MUSIC\\" + name + "\\deeper\\c.wav", "deeper");
  }
  sample.MakeDestinationLong(170);
  const string music = sample.destination + "music\\";
  std::filesystem::create_directories(music + made_before);

  const ProgramResult result = sample.RunSetup();
  ASSERT_EQ(result.exit_code, 0) << result.output;
  const auto too_long = [](const string& path, size_t longest) {
    return " (its path is too long for Windows: " + std::to_string(path.size()) +
           " characters, of which Windows takes " + std::to_string(longest) + ")";
  };
  const std::vector<string> lines = {
      "Copying music ...",
      "  could not create music\\" + folder + too_long(music + folder, kLongestFolder),
      "  could not create music\\" + made_before + too_long(music + made_before, kLongestFolder),
      "  could not copy music\\" + track + too_long(music + track, kLongestFile),
      "  2 music files copied."};
  std::vector<string> music_lines;
  for (const string& line : Lines(result.output)) {
    if (line.find("music") != string::npos) music_lines.push_back(line);
  }
  EXPECT_THAT(music_lines, testing::UnorderedElementsAreArray(lines));
  EXPECT_THAT(FileNames(music), testing::ElementsAre("Track02.wav", "Track03.wav"));
  ExpectWithinWindowsLimits(sample.destination);
  sample.ExpectPlays();
}

// A disk of its own, mounted over the folder while the test runs. Only root can make one, as the
// tests run in CI and here.
class SmallDisk {
 public:
  explicit SmallDisk(const string& folder) : folder_(folder) {
    MakeFolders(folder);
    host_ = RunProgram({"winepath", "-u", folder}).output;
    host_.resize(host_.find('\n'));
    // A program of the host's exits with no code that Wine passes on, so the disk must show.
    RunProgram({"Z:\\bin\\mount", "-t", "tmpfs", "-o", "size=16m", "tmpfs", host_});
    if (!WaitFor([&] { return Size() == kSize; })) {
      Unmount();  // No destructor runs for what a constructor throws out of.
      throw std::runtime_error("cannot mount a disk");
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() { Unmount(); }

  // Fills the disk up to `room` bytes, with a file that no install touches.
  void LeaveRoom(uint64_t room) const {
    ULARGE_INTEGER free;
    if (!GetDiskFreeSpaceExA(folder_.c_str(), &free, nullptr, nullptr) || free.QuadPart < room) {
      throw std::runtime_error("no room to leave");
    }
    WriteText(folder_ + "filler", string(free.QuadPart - room, '\0'));
  }

 private:
  static constexpr uint64_t kSize = 16 << 20;

  void Unmount() const { RunProgram({"Z:\\bin\\umount", "--lazy", host_}); }

  uint64_t Size() const {
    ULARGE_INTEGER size{};
    GetDiskFreeSpaceExA(folder_.c_str(), nullptr, &size, nullptr);
    return size.QuadPart;
  }

  string folder_;
  string host_;
};

uint64_t SizeOf(const string& path) { return ReadText(path).size(); }

// A reinstall with room for the install, but not for its largest files a second time: the old ones
// stay until their new copies are whole, and the reason is the disk.
TEST(DestinationRoom, AFullDiskIsNamedAndKeepsTheOldFiles) {
  const struct {
    const char* file;
    // The room left, from the sizes of the first install's files.
    uint64_t (*room)(uint64_t largest_library, uint64_t program);
  } cases[] = {
      {"avutil-59.dll", [](uint64_t library, uint64_t) { return library / 2; }},
      {"Halvorn.exe", [](uint64_t library, uint64_t program) { return (library + program) / 2; }},
  };
  for (const auto& [file, room] : cases) {
    SCOPED_TRACE(file);
    SampleInstall sample;
    const SmallDisk disk(sample.scratch / "disk\\");
    sample.destination = sample.scratch / "disk\\Halvorn\\";
    ASSERT_EQ(sample.RunSetup().exit_code, 0);
    const auto before = ReadTree(sample.destination);
    uint64_t largest_library = 0;
    for (const char* library : {"avutil-59.dll", "swresample-5.dll", "swscale-8.dll",
                                "avcodec-61.dll", "avformat-61.dll"}) {
      largest_library = std::max(largest_library, SizeOf(sample.destination + library));
    }
    const uint64_t program = SizeOf(sample.destination + "Halvorn.exe");
    ASSERT_LT(largest_library, program);
    disk.LeaveRoom(room(largest_library, program));

    sample.ExpectFailed(sample.RunSetup(),
                        "Could not write " + sample.destination + file + " (the disk is full)");
    EXPECT_TRUE(ReadTree(sample.destination) == before);
  }
}

// The player's campaigns and plans are known from the listing, and one that passes Windows' limits
// in the destination stops the install before anything is written, as its copy would: a campaign
// of 100 letters has a folder too long in a destination of 140 characters.
TEST(DestinationRoom, APlayersFileTooLongForTheDestinationIsRefusedFirst) {
  const string campaign(100, 'c');
  const string plan(110, 'p');
  const struct {
    const char* name;
    std::vector<std::pair<string, string>> files;  // in the game's data folder
    std::vector<string> options;
    string too_long;  // in the destination
    const char* refusal;
    size_t longest;
    const char* closing;
  } cases[] = {
      {"a campaign",
       {{"save\\" + campaign + ".cmp", ""}, {"save\\" + campaign + "\\m01.sav", ""}},
       {"--migrate"},
       "data\\save\\" + campaign,
       "could not create",
       247,
       "Some files could not be copied."},
      {"a campaign of the pack",
       {{"save\\" + campaign + ".mpc", ""}, {"save\\" + campaign + "\\mp01.sav", ""}},
       {"--eaglewatch", "--ewmigrate"},
       "mpack\\save\\" + campaign,
       "could not create",
       247,
       "Some of Eagle Watch's files could not be copied."},
      {"a plan",
       {{"plan\\" + plan + ".pln", "m01.map"}},
       {"--plans"},
       "data\\plan\\" + plan + ".pln",
       "could not copy",
       259,
       "Some files could not be copied."},
  };
  for (const auto& [name, files, options, too_long, refusal, longest, closing] : cases) {
    SCOPED_TRACE(name);
    SampleInstall sample;
    for (const auto& [file, contents] : files) WriteText(sample.game + "data\\" + file, contents);
    sample.MakeDestinationLong(140);
    const ProgramResult result = sample.RunSetup(options);
    const std::vector<string> lines = Lines(result.output);
    ASSERT_GE(lines.size(), 2u) << result.output;
    EXPECT_EQ(lines.end()[-2],
              "  " + string(refusal) + " " + too_long + " (its path is too long for Windows: " +
                  std::to_string((sample.destination + too_long).size()) +
                  " characters, of which Windows takes " + std::to_string(longest) + ")");
    sample.ExpectFailed(result, closing);
    EXPECT_FALSE(IsFolder(sample.destination));
  }
}

}  // namespace
