// Damaged and lying installers: one real installer, changed in one place for each case.

#include <gmock/gmock.h>

#include <functional>
#include <vector>

#include "setup/gog/inno_script.h"
#include "setup/gog/installer_layers.h"
#include "setup/gog/unpacking.h"

namespace {

constexpr char kNotInno[] = "it is not an Inno Setup installer";
constexpr char kCutShort[] = "the installer is cut short";
constexpr char kBadChecksum[] = "the installer's header is damaged (checksum)";
constexpr char kHeaderNotUnpacked[] = "the installer's header could not be unpacked";
constexpr char kHeaderNotRead[] = "the installer's header could not be read";
constexpr char kBadCounts[] = "the installer's header could not be read (entries)";
constexpr char kNoFileList[] = "the installer's list of files could not be found";
constexpr char kMisplaced[] = "a file in the installer is not where it should be";
constexpr char kFileNotUnpacked[] = "a file in the installer could not be unpacked";
constexpr char kPartNotUnpacked[] = "could not unpack data\\zlib from the installer";

// Added to a right value, this leaves its low 32 bits unchanged, so code that cuts a size to 32
// bits would see nothing wrong.
constexpr uint64_t kFourGiB = uint64_t{1} << 32;
constexpr uint64_t kLargest = ~uint64_t{0};

// The data entries. Each has a chunk of its own, and only the first is compressed.
enum Entry { kPacked, kStored, kZlib, kEntryCount };
constexpr size_t kZlibSize = 100'000;
// The zlib part's size as the script call states it, with room for any other.
constexpr std::string_view kZlibSizeText = "00000000000000100000)";

// Compiled once and shared, since running the compiler for each case would be slow. AfterInstall
// is given an unpacked size of 0, and the last "0)" in the calls is then replaced by the 20-digit
// size. Twenty digits hold any 64-bit number, so ZlibSize can later put in another one without
// changing the header's length.
const std::string& Installer() {
  static const std::string installer = [] {
    const std::string stream = Deflate(Noise(kZlibSize));
    std::string calls = BeforeInstall("data/zlib", 1) + "; " + AfterInstall(stream.size(), 0);
    calls.replace(calls.rfind("0)"), 2, kZlibSizeText);
    return InnoScript("Compression=lzma2/fast")
        .Add("RainbowSix.exe", Noise(5000))
        .Add("data/stored", "stored", "Flags: nocompression")
        .AddAt("{tmp}/part", stream, calls + "; Flags: nocompression")
        .Compile();
  }();
  return installer;
}

// The shared layers stay as they are; each case changes a copy.
const InstallerLayers& Layers() {
  static const InstallerLayers layers = TakeApart(Installer());
  return layers;
}

using Change = std::function<void(InstallerLayers&)>;

struct Case {
  const char* what;
  Change change;
  std::string error;
};

// Each case starts from sound layers, so its error comes from its one change. The layers are put
// together again after the change, which lets a case get past the header's checksum to the check
// it is meant for.
void ExpectErrors(const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    InstallerLayers layers = Layers();
    test.change(layers);
    EXPECT_EQ(Unpack(PutTogether(layers)).error, test.error) << test.what;
  }
}

Change Count(Field count, uint64_t value) {
  return [=](InstallerLayers& layers) { SetCount(layers, count, value); };
}

Change Data(Entry entry, Field field, uint64_t value) {
  return [=](InstallerLayers& layers) { SetDataField(layers, entry, field, value); };
}

// Replaces the application name, the first text in the header. It takes 4 bytes of length and 2
// for each of the 6 letters of "Sample", 16 in all. The length counts bytes, so an odd one such as
// 13 ends inside a UTF-16 character.
Change FirstText(size_t length) {
  return [=](InstallerLayers& layers) {
    constexpr size_t kAppNameSize = 4 + 2 * std::string_view("Sample").size();
    layers.header.content.replace(0, kAppNameSize, LittleEndian(length).append(length, 'x'));
  };
}

// Pads with zeros to the width of the text it replaces: 99999 becomes 00000000000000099999 and the
// closing bracket. The rest of the header therefore stays where it was.
Change ZlibSize(uint64_t size) {
  std::string text = std::to_string(size) + ")";
  text.insert(0, kZlibSizeText.size() - text.size(), '0');
  return [=](InstallerLayers& layers) { ReplaceInHeader(layers, kZlibSizeText, text); };
}

// Overwrites the first chunk's bytes, counted from after its magic.
Change ChunkBytes(size_t at, const std::string& bytes) {
  // The 4 skips the magic, so position 0 is the byte that gives the LZMA2 dictionary's size. As
  // many bytes are replaced as are put in, which keeps the offsets of later chunks valid.
  return [=](InstallerLayers& layers) { layers.chunks.replace(4 + at, bytes.size(), bytes); };
}

// Works on its own copy, so the shared installer is not touched. A position past the end throws
// instead of passing unnoticed.
std::string Flipped(std::string bytes, size_t at) {
  bytes.at(at) ^= 1;
  return bytes;
}

TEST(DamagedInstaller, ContainerIsChecked) {
  const std::string& sound = Installer();
  const size_t table = sound.find("rDlPtS\xCD\xE6\xD7\x7B\x0B\x2A\x01");
  // The last occurrence is the one wanted, as the program in front of the data may hold the same
  // text. The version line takes 64 bytes, and the header's block follows it.
  const size_t version = sound.rfind(Layers().version);
  const size_t block = version + 64;
  // The rebuilt installer starts directly with its 44-byte table, so cutting it at 43 bytes leaves
  // the table one byte short.
  const std::string rebuilt = PutTogether(Layers());
  // This goes over the start of a sound installer, where it must not stop the search from finding
  // the good table further on.
  const std::string broken_table = Flipped(sound.substr(table, 44), 20);

  // The cuts fall on either side of a limit. With 12 bytes of the table's mark the file is an
  // installer cut short, with 11 it is no installer at all. A block starts with 9 bytes, so block
  // + 8 ends one byte before they are complete and block + 5 damages them, while block + 5000 lies
  // in the data behind them.
  const std::pair<std::string, std::string> cases[] = {
      {sound, ""},
      {rebuilt, ""},
      {"", kNotInno},
      {rebuilt.substr(0, 43), kCutShort},
      {sound.substr(0, table + 12), kCutShort},
      {sound.substr(0, table + 11), kNotInno},
      {ReadText(REAL_PROGRAM), kNotInno},
      {Flipped(sound, table + 20), kNotInno},
      {broken_table + sound.substr(broken_table.size()), ""},
      {std::string(8 << 20, ' ') + sound, kNotInno},
      {sound.substr(0, version), kCutShort},
      {sound.substr(0, version + 63), kCutShort},
      {sound.substr(0, block + 8), kCutShort},
      {sound.substr(0, block + 5000), kCutShort},
      {Flipped(sound, block + 5), kBadChecksum},
      {Flipped(sound, block + 5000), kBadChecksum},
      {rebuilt.substr(0, rebuilt.size() - 1), kCutShort},
  };
  // The message is the case's index, because the installer itself is far too long to print.
  for (const auto& test : cases) EXPECT_EQ(Unpack(test.first).error, test.second) << &test - cases;
}

TEST(DamagedInstaller, ABlockMayNotEndInsideAChecksum) {
  std::string installer = PutTogether(Layers());
  // After one full piece, 4 bytes of checksum and 4096 of data, 3 bytes remain, too few for
  // another checksum. The head gets a correct checksum of its own, so that the check on the pieces
  // is reached. It goes in after the 44-byte table and the 64-byte version line.
  const std::string head = LittleEndian(4 + 4096 + 3) + '\0';
  installer.replace(44 + 64, 9, Crc(head) + head);
  EXPECT_EQ(Unpack(installer).error, "the installer's header is damaged");
}

TEST(DamagedInstaller, OnlyTheKnownVersionsAreRead) {
  enum Outcome { kRead, kQuoted, kBlank };
  const auto line = [](const char* version) {
    return std::string("Inno Setup Setup Data ") + version;
  };
  const std::pair<std::string, Outcome> lines[] = {
      {line("(5.5.7) (u)"), kRead},
      {line("(5.5.12) (u)"), kRead},
      {line("(5.6.0) (u)"), kRead},
      {line("(5.6.1) (u)"), kQuoted},
      {line("(5.4.9) (u)"), kQuoted},
      {line("(6.5.7) (u)"), kQuoted},
      {line("(5.5.9)"), kQuoted},
      {line("(5.5.9) (u)x"), kQuoted},
      {std::string(42, '?'), kQuoted},
      {"\a(5.5.9)\a", kQuoted},
      {"", kBlank},
      {" \t\r\n\a\x7F", kBlank},
      {"\x80\xC3\xA9\xFF", kBlank},
  };
  for (const auto& [version, outcome] : lines) {
    InstallerLayers layers = Layers();
    // A refusal quotes the version line unless it holds nothing printable. Spaces, control
    // characters and bytes above 0x7F do not count as printable.
    layers.version = version;
    const std::string refusal = "this installer is a version Halvorn cannot read (";
    const std::string errors[] = {"", refusal + version + ")",
                                  refusal + "its version line holds nothing printable)"};
    EXPECT_EQ(Unpack(PutTogether(layers)).error, errors[outcome]) << version;
  }
}

TEST(DamagedInstaller, HeaderIsChecked) {
  const auto header = [](const SetupBlock& block) -> Change {
    return [=](InstallerLayers& layers) { layers.header = block; };
  };
  const std::string& sound = Layers().header.content;
  const SetupBlock packed = Compressed(sound);
  // The first 5 bytes are the LZMA properties, one byte of settings and four of dictionary size.
  // Cases put other properties in front of this stream, or a bad byte between the two.
  const std::string stream = packed.content.substr(5);
  // Limits are tried from both sides: a text of 65536 bytes is read and the next even length is
  // not, and a million files pass the count check, only to fail later for want of such a list. The
  // endless header adds 64 MiB of zeros, which pack into very little. In "right only in 32 bits"
  // the count is 3 + 2^31; doubled, that is 2^32 + 6, which 32 bits cut to the 6 that the right
  // count gives.
  ExpectErrors({
      {"no end marker", header(packed), ""},
      {"no LZMA properties", header({"", true}), kHeaderNotUnpacked},
      {"not LZMA", header({packed.content.substr(0, 5) + "\xFF" + stream, true}),
       kHeaderNotUnpacked},
      {"4 GiB dictionary", header({"\x5D\xFF\xFF\xFF\xFF" + stream, true}), kHeaderNotUnpacked},
      {"endless", header(Compressed(sound + std::string(64 << 20, '\0'))), kHeaderNotUnpacked},
      {"empty", header({}), kHeaderNotRead},
      {"longest text", FirstText(65536), ""},
      {"text too long", FirstText(65538), kHeaderNotRead},
      {"half a character", FirstText(13), kHeaderNotRead},
      {"counts cut", header({sound.substr(0, CountsOffset(Layers()) + 63)}), kHeaderNotRead},
      {"no files", Count(kFileCount, 0), kBadCounts},
      {"too many files", Count(kFileCount, 1'000'001), kBadCounts},
      {"a data entry less", Count(kDataCount, kEntryCount - 1), kBadCounts},
      {"right only in 32 bits", Count(kDataCount, kEntryCount + kFourGiB / 2), kBadCounts},
      {"no list that long", Count(kFileCount, 1'000'000), kNoFileList},
      {"two lists", header({sound + sound}), kNoFileList},
      {"no folder constant", [](auto& layers) { ReplaceInHeader(layers, "{tmp}\\p", "(tmp}\\p"); },
       kNoFileList},
      {"entry points past the data entries",
       [](InstallerLayers& layers) {
         // The count and the entries go together, so the header still agrees with itself and
         // reading gets as far as the files' indexes, which now point at nothing.
         SetCount(layers, kDataCount, 0);
         layers.data_entries = {};
       },
       kNoFileList},
  });
}

TEST(DamagedInstaller, ChunksAreChecked) {
  const gog::InnoDataEntry packed = EntriesOf(Layers()).data[kPacked];
  // Some cases break the way to the bytes, others only the bytes. A flipped bit in the stored file
  // or a toggled call filter still yields the right number of bytes, so only comparing checksums
  // can tell, and the error then names the file. The chunks end with the zlib stream, whose last
  // bytes are its Adler-32.
  ExpectErrors({
      {"no magic", Data(kPacked, kStartOffset, 1), kMisplaced},
      {"stored beyond the file", Data(kStored, kStartOffset, kFourGiB - 1), kMisplaced},
      {"encrypted", Data(kPacked, kFlags, packed.flags | gog::kChunkEncrypted),
       "the installer is encrypted"},
      {"stream damaged", ChunkBytes(20, "damage"), kFileNotUnpacked},
      {"stream cut", Data(kPacked, kChunkSize, packed.chunk_size / 2), kFileNotUnpacked},
      {"no stream", Data(kPacked, kChunkSize, 0), kFileNotUnpacked},
      {"a byte more than the stream has", Data(kPacked, kSize, packed.size + 1), kFileNotUnpacked},
      {"a stored bit", [](auto& layers) { layers.chunks[layers.chunks.find("stored")] ^= 1; },
       "could not unpack data\\stored from the installer"},
      {"decodes to other bytes", Data(kPacked, kFlags, packed.flags ^ gog::kCallFiltered),
       "could not unpack RainbowSix.exe from the installer"},
      {"wrong Adler-32", [](auto& layers) { layers.chunks.back() ^= 1; }, kPartNotUnpacked},
      {"inflates to more", ZlibSize(kZlibSize - 1), kPartNotUnpacked},
      {"inflates to less", ZlibSize(kZlibSize + 1), kPartNotUnpacked},
  });
}

TEST(DamagedInstaller, SizesAreNeitherCutNorTrusted) {
  const gog::InnoDataEntry packed = EntriesOf(Layers()).data[kPacked];
  // Values of 4 GiB plus the right one would pass if cut to 32 bits, and the largest value makes a
  // sum of offset and size wrap round to a small number. An LZMA2 dictionary byte n stands for (2
  // + n % 2) << (n / 2 + 11) bytes, so 37 gives 3 << 29, which is 1.5 GiB; 40 is the format's
  // maximum.
  ExpectErrors({
      {"chunk size", Data(kPacked, kChunkSize, kFourGiB + packed.chunk_size), kCutShort},
      {"chunk's end wraps", Data(kPacked, kChunkSize, kLargest), kCutShort},
      {"offset", Data(kPacked, kOffsetInChunk, kFourGiB), kFileNotUnpacked},
      {"file's end wraps", Data(kPacked, kOffsetInChunk, kLargest), kFileNotUnpacked},
      {"size", Data(kPacked, kSize, kFourGiB + packed.size), kFileNotUnpacked},
      {"size just below 4 GiB", Data(kPacked, kSize, kFourGiB - 1), kFileNotUnpacked},
      {"stored offset", Data(kStored, kOffsetInChunk, kFourGiB), kCutShort},
      {"stored offset wraps", Data(kStored, kOffsetInChunk, kLargest), kCutShort},
      {"stored size", Data(kStored, kSize, kFourGiB + 1), kCutShort},
      {"stored end wraps", Data(kStored, kSize, kLargest), kCutShort},
      {"zlib size", ZlibSize(kFourGiB + kZlibSize), kPartNotUnpacked},
      {"zlib size just below 4 GiB", ZlibSize(kFourGiB - 1), kPartNotUnpacked},
      {"1.5 GiB LZMA2 dictionary", ChunkBytes(0, {37}), kFileNotUnpacked},
      {"4 GiB LZMA2 dictionary", ChunkBytes(0, {40}), kFileNotUnpacked},
  });
}

}  // namespace
