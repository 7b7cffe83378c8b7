// The two readers of an executable, on a small sound file and on damaged copies of it.

#include <gmock/gmock.h>

#include "recompiler/image/game_data.h"
#include "recompiler/image/game_image.h"
#include "support/executable.h"

namespace rc {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::Pair;

constexpr uint32_t kImportsRva = 0x4000;
constexpr uint32_t kGermanEagleWatch = 0x3676D5B7;

// The raw sizes matter: 5, 0 and 2 bytes put the import slots where kFirstSlot says. The zeros
// that end .text test trimming, .bss has no bytes in the file, and #65543 is 65536 + 7, an ordinal
// of which only the low 16 bits count.
Executable SmallGame() {
  return {.sections = {{".text", 0x1000, {0xC3, 0, 0xCC, 0, 0}},
                       {".bss", 0x2000, {}, 0x800},
                       {".rsrc", 0x3000, {1, 2}}},
          .imports_rva = kImportsRva,
          .imports = {{"WinCD.dll", {"Play", "#65543"}}}};
}

constexpr size_t Header(pe::Field field) { return kPeHeaderOffset + field; }

enum SectionField { kName = 0, kVirtualSize = 8, kRva = 12, kRawSize = 16, kRawOffset = 20 };
// A section header takes 40 bytes, so the address of section 2 lies 80 + 12 bytes into the table.
constexpr size_t Section(int index, SectionField field) {
  return kSectionTableOffset + 40 * index + field;
}

// In the file: the two slots and their zero, then the descriptor.
constexpr size_t kFirstSlot = 1024 + 5 + 2;
// Two slots and the closing zero, 4 bytes each, make the 12. The field at 12 in the descriptor is
// the address of the library's name.
constexpr size_t kDescriptor = kFirstSlot + 12;

// Each is empty when the file is accepted.
std::string GameDataRefusal(const Bytes& file, bool eagle_watch = false) {
  GameData game;
  std::string reason;
  const bool accepted = LoadGameExecutable(file, game, reason, eagle_watch);
  EXPECT_EQ(accepted, reason.empty());
  return reason;
}

std::string ImageRefusal(const Bytes& file) {
  GameImage image;
  std::string reason;
  const bool accepted = LoadGameImage(file, image, reason);
  EXPECT_EQ(accepted, reason.empty());
  return reason;
}

TEST(GameData, IsLaidOutAsTheRuntimeReadsIt) {
  GameData game;
  std::string reason;
  ASSERT_TRUE(LoadGameExecutable(BuildExecutable(SmallGame()), game, reason, false));
  ASSERT_EQ(game.sections.size(), 3u);
  EXPECT_EQ(game.sections.back().name, ".idata");
  // The reader lists .idata as a section too. It is taken out here so that the block below has
  // just the two sections and the two imports.
  game.sections.pop_back();

  // The s suffix keeps the zero bytes inside the literals. The 5 bytes of .text are stored as 3,
  // without the zeros at their end, .bss is stored with length 0, and WinCD.dll has become
  // WINMM.dll.
  const std::string block =
      "HVGAME01\x61\x76\x4C\x36\0\x30\x55\0\2\0\0\0\2\0\0\0"s
      "\0\x10\0\0\3\0\0\0\xC3\0\xCC"s
      "\0\x20\0\0\0\0\0\0"s
      "\0\x40\0\0\0\0\x09WINMM.dll\4Play"s
      "\4\x40\0\0\7\0\x09WINMM.dll\0"s;
  // The length of the block is a 32-bit number before the closing marker. One character and three
  // zeros can stand for it only while the block is shorter than 256 bytes; here it has 81.
  const std::string first = block + static_cast<char>(block.size()) + "\0\0\0HVGAMEOV"s;
  // A game without sections or imports is a bare header: 8 bytes of marker and 16 of zeros, 24 or
  // 0x18 in all.
  const std::string second = "HVGAME01"s + std::string(16, '\0') + "\x18\0\0\0HVGAMEMP"s;
  const GameData empty;
  EXPECT_EQ(GameDataOverlay(game, nullptr), Bytes(first.begin(), first.end()));
  const Bytes both = GameDataOverlay(game, &empty);
  EXPECT_EQ(std::string(both.begin(), both.end()), first + second);
}

// Timestamp and image size must both fit the game that is asked for, so each executable is also
// offered as the other game.
TEST(GameData, EachGameIsAcceptedOnlyAsItself) {
  Executable mission_pack = SmallGame();
  mission_pack.image_size = 0x556000;
  for (const uint32_t timestamp : {0x366EBA6Cu, kGermanEagleWatch}) {
    mission_pack.timestamp = timestamp;
    EXPECT_EQ(GameDataRefusal(BuildExecutable(mission_pack), true), "");
    EXPECT_THAT(GameDataRefusal(BuildExecutable(mission_pack)),
                testing::StartsWith("it is not Rainbow Six"));
  }
  EXPECT_EQ(GameDataRefusal(BuildExecutable(SmallGame()), true),
            "it is not the English, French or German Eagle Watch executable");
}

TEST(Readers, EachDamageHasItsReason) {
  const char* other_build =
      "it is not Rainbow Six v1.04 (the unprotected executable from the digital release)";
  const char* misplaced = "its sections are not where they should be";
  const char* bad_table = "damaged section table";
  // Each case overwrites four bytes and gives the reason expected from either reader, empty where
  // the file is accepted. A two-byte field takes its neighbour along: at kMachine, 0x14C also sets
  // the number of sections to 0, and 0xFFFF014C sets it to 65535. Import address 0x552FF0 leaves
  // 16 bytes of the image, too few for a 20-byte descriptor, and slot value 0x552FFE leaves room
  // for the two-byte hint but not for a name.
  const struct {
    size_t offset;
    uint32_t value;
    const char* game_data;
    const char* image;
  } cases[] = {
      {0, 0, "it is not a Windows program", ""},
      {0x3C, 0xFFFFFFF0, "it is not a Windows program", "not a Windows program"},
      {Header(pe::kSignature), 'N' | 'E' << 8, "it is not a 32-bit Windows program",
       "not a Windows program"},
      {Header(pe::kMachine), 0x48664, "it is not a 32-bit Windows program", ""},
      {Header(pe::kTimestamp), 1, other_build, ""},
      {Header(pe::kImageSize), 0x556000, other_build, ""},
      {Header(pe::kImageBase), 0xFFFFF000, other_build, bad_table},
      {Header(pe::kMachine), 0x14C, "", "no code section"},
      {Header(pe::kMachine), 0xFFFF014C, misplaced, bad_table},
      {Header(pe::kOptionalHeaderSize), 0xFFFF, misplaced, bad_table},
      {Header(pe::kSectionAlignment), 0, "", ""},
      {Header(pe::kSectionAlignment), 0xFFFFFFFF, misplaced, ""},
      {Section(0, kName), 'C' | 'O' << 8, "", "no code section"},
      {Section(0, kRva), 0xFFF, misplaced, ""},
      {Section(0, kRawOffset), 0xFFFFFFFF, "", ""},
      {Section(0, kRawSize), 0x7FFFFFFF, "", bad_table},
      {Section(1, kVirtualSize), 0xFFFFFFFF, misplaced, bad_table},
      {Section(2, kRva), 0x552001, misplaced, ""},
      {Header(pe::kImportDirectory), 0x553000, "its import table is missing", ""},
      {Header(pe::kImportDirectory), 0x552FF0, "its import table is damaged", ""},
      {kDescriptor, 0xFFFFFFFC, "", ""},
      {kDescriptor + 12, 0x553000, "its import table is damaged", ""},
      {kFirstSlot, 0x552FFE, "its import table is damaged", ""},
  };
  for (const auto& [offset, value, game_data, image] : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << value << " at " << offset);
    // Built anew for each case, so that damage does not add up.
    Bytes file = BuildExecutable(SmallGame());
    PutU32(file, offset, value);
    EXPECT_EQ(GameDataRefusal(file), game_data);
    EXPECT_EQ(ImageRefusal(file), image);
  }
}

TEST(Readers, ACutFileEndsInAResultOrAReason) {
  Bytes file = BuildExecutable(SmallGame());
  for (; !file.empty(); file.pop_back()) {
    EXPECT_EQ(GameDataRefusal(file) == "the file is too small", file.size() < 1024);
    // The image reader needs the headers but not the raw data. The import section is the fourth,
    // so Section(4, kName) is the end of the section table.
    EXPECT_EQ(ImageRefusal(file).empty(), file.size() >= Section(4, kName));
  }
}

TEST(GameData, ANameMustFitItsLengthByte) {
  Executable game = SmallGame();
  game.imports[0].functions = {std::string(255, 'x')};
  EXPECT_EQ(GameDataRefusal(BuildExecutable(game)), "");
  // The length byte holds at most 255, so one more character must be refused, not cut off.
  game.imports[0].functions[0] += 'x';
  EXPECT_EQ(GameDataRefusal(BuildExecutable(game)), "its import table is damaged");
}

TEST(GameImage, IsMappedAsWindowsWouldMapIt) {
  Executable game = SmallGame();
  // A second .text whose virtual size, 0x1234, is smaller than its raw data. The code range is
  // taken from this one, not from the section that holds the entry point.
  game.sections.push_back({".text", 0x5000, Bytes(0x3000, 0x11), 0x1234});
  game.sections.push_back({".last", 0x8000, {1, 2, 3, 4}, 0});
  GameImage image;
  std::string reason;
  ASSERT_TRUE(LoadGameImage(BuildExecutable(game), image, reason));

  EXPECT_EQ(image.entry, 0x401000u);
  EXPECT_EQ(image.code_start, 0x405000u);
  EXPECT_EQ(image.code_end, 0x408000u);
  // 0x1234 rounds up to two pages, so data is mapped up to 0x407000. The read takes two bytes of
  // 0x11 below that and two zeros above it.
  EXPECT_EQ(ReadImageU32(image, 0x406FFE), 0x1111u) << "raw data ends with the last virtual page";
  EXPECT_EQ(ReadImageU32(image, 0x400000), uint32_t{'M' | 'Z' << 8});
  // With a virtual size of 0, the raw size counts.
  EXPECT_EQ(ReadImageU32(image, 0x408000), 0x04030201u);
  // This read would run one byte past the image. It gives 0, not the three bytes that are there.
  EXPECT_EQ(ReadImageU32(image, 0x408001), 0u);
  EXPECT_EQ(ReadImageU32(image, 0x3FFFFF), 0u);
  EXPECT_THAT(image.imports,
              ElementsAre(Pair(0x404000, "WinCD.dll!Play"), Pair(0x404004, "WinCD.dll!#7")));
}

}  // namespace
}  // namespace rc
