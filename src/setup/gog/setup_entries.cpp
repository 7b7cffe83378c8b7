/*
 * Reads the file entries and the data entries out of the unpacked setup blocks. The header's
 * leading texts and strings are skipped to reach the counts, and the file list is then searched
 * for in what follows, with its count as the measure of a match. The field readers take from the
 * front of a shrinking view and return false when it is too short. The data entries need no
 * search, since they fill a block of their own.
 */
#include "setup/gog/setup_entries.h"

#include <algorithm>
#include <array>

#include "setup/gog/failure.h"

namespace gog {
namespace {

// In bytes. The search reads lengths at arbitrary positions, and this turns large false ones away.
constexpr size_t kLongestText = 65536;
constexpr char kNotAscii = 0x01;

// The header begins with UTF-16 texts, byte strings and the lengths of all its lists.
constexpr int kHeaderTexts = 28;
constexpr int kHeaderStrings = 4;
constexpr size_t kCountsSize = 16 * sizeof(uint32_t);
// The eighth and ninth of the 16 counts, at bytes 28 and 32.
constexpr size_t kFileCountField = 7 * sizeof(uint32_t);
constexpr size_t kDataCountField = 8 * sizeof(uint32_t);
constexpr uint32_t kMostFiles = 1'000'000;

// A file entry is UTF-16 texts followed by fixed fields.
constexpr size_t kEntryTexts = 10;
constexpr size_t kDestNameText = 1;
constexpr size_t kAfterInstallText = 8;
constexpr size_t kBeforeInstallText = 9;
constexpr size_t kEntryFieldsSize = 43;
constexpr size_t kLocationField = 20;
constexpr size_t kFileTypeField = 42;
constexpr uint8_t kUninstallerType = 1;
constexpr uint8_t kLastFileType = 2;

constexpr size_t kDataEntrySize = 74;

struct EntryCounts {
  uint32_t files = 0;
  uint32_t data = 0;
};

// Each of these three takes its field off the front of `rest`, if it fits.
bool Take(ByteView& rest, size_t count, ByteView& field) {
  if (count > rest.size()) return false;
  field = rest.first(count);
  rest = rest.subspan(count);
  return true;
}

// The length counts bytes and leaves itself out. If the string does not fit, `rest` has already
// lost the length, so a caller has to give up on false.
bool TakeString(ByteView& rest, ByteView& string) {
  ByteView length;
  return Take(rest, sizeof(uint32_t), length) && Take(rest, NumberAt<uint32_t>(length, 0), string);
}

bool TakeText(ByteView& rest, ByteView& text) {
  return TakeString(rest, text) && text.size() <= kLongestText && text.size() % 2 == 0;
}

// Each UTF-16 unit becomes one char, so a surrogate pair becomes two 0x01 bytes. SelectGameFile
// refuses control bytes, so no file is written under such a name.
std::string Narrow(ByteView text) {
  std::string narrow(text.size() / 2, kNotAscii);
  for (size_t i = 0; i < narrow.size(); ++i) {
    const auto unit = NumberAt<uint16_t>(text, 2 * i);
    if (unit < 0x80) narrow[i] = static_cast<char>(unit);
  }
  return narrow;
}

bool TakeCounts(ByteView& rest, EntryCounts& counts) {
  ByteView field;
  for (int i = 0; i < kHeaderTexts; ++i) {
    if (!TakeText(rest, field)) return false;
  }
  for (int i = 0; i < kHeaderStrings; ++i) {
    if (!TakeString(rest, field)) return false;
  }
  if (!Take(rest, kCountsSize, field)) return false;
  counts = {NumberAt<uint32_t>(field, kFileCountField), NumberAt<uint32_t>(field, kDataCountField)};
  return true;
}

// Every destination begins with a folder constant such as {app}; only the uninstaller has none.
bool IsValid(const InnoFileEntry& entry, uint32_t data_count) {
  const std::string& name = entry.dest_name;
  // As unsigned, a negative location other than -1 becomes huge and fails the comparison.
  return entry.file_type <= kLastFileType &&
         (!entry.HasData() || static_cast<uint32_t>(entry.location) < data_count) &&
         (name.empty() ? entry.file_type == kUninstallerType : name.size() > 1 && name[0] == '{');
}

// Moves `cursor` past the list, but only when all of it can be read.
bool ParseFileList(ByteView lists, size_t& cursor, EntryCounts counts,
                   std::vector<InnoFileEntry>& files) {
  files.clear();
  // emplace_back runs before the entry is parsed, so the size already counts it: with a count of
  // 3, the third success ends the loop. On failure `cursor` has not moved.
  for (size_t at = cursor; ParseFileEntry(lists, at, counts.data, files.emplace_back());) {
    if (files.size() < counts.files) continue;
    cursor = at;
    return true;
  }
  return false;
}

// The list can start at any byte, so a failed try moves on by one, while a match moves past the
// whole list. The search continues after a first match because a second would leave it open which
// list is real, and then neither is accepted.
bool FindFileList(ByteView lists, EntryCounts counts, std::vector<InnoFileEntry>& files) {
  int matches = 0;
  std::vector<InnoFileEntry> candidate;
  for (size_t cursor = 0; cursor < lists.size() && matches < 2;) {
    if (ParseFileList(lists, cursor, counts, candidate)) {
      files.swap(candidate);
      ++matches;
    } else {
      ++cursor;
    }
  }
  return matches == 1;
}

// Needs all 74 bytes of an entry: the flags at 72 are its last two.
InnoDataEntry ParseDataEntry(ByteView bytes) {
  Sha1Digest digest;
  std::ranges::copy(bytes.subspan(36, digest.size()), digest.begin());
  return {.start_offset = NumberAt<uint32_t>(bytes, 8),
          .offset_in_chunk = NumberAt<uint64_t>(bytes, 12),
          .size = NumberAt<uint64_t>(bytes, 20),
          .chunk_size = NumberAt<uint64_t>(bytes, 28),
          .digest = digest,
          .flags = NumberAt<uint16_t>(bytes, 72)};
}

}  // namespace

bool ParseFileEntry(ByteView header, size_t& cursor, uint32_t data_count, InnoFileEntry& entry) {
  ByteView rest = header.subspan(cursor);
  std::array<ByteView, kEntryTexts> texts;
  for (ByteView& text : texts) {
    if (!TakeText(rest, text)) return false;
  }
  ByteView fields;
  if (!Take(rest, kEntryFieldsSize, fields)) return false;

  entry = {.dest_name = Narrow(texts[kDestNameText]),
           .after_install = Narrow(texts[kAfterInstallText]),
           .before_install = Narrow(texts[kBeforeInstallText]),
           .location = NumberAt<int32_t>(fields, kLocationField),
           .file_type = fields[kFileTypeField]};
  // `entry` is overwritten by now even if it is refused; only `cursor` stays as it was.
  if (!IsValid(entry, data_count)) return false;
  cursor = header.size() - rest.size();
  return true;
}

bool ParseSetupEntries(const SetupBlocks& blocks, SetupEntries& entries, std::string& error) {
  ByteView lists = blocks.header;
  EntryCounts counts;
  if (!TakeCounts(lists, counts)) return Fail(error, "the installer's header could not be read");
  // Widened to 64 bits, the product cannot wrap. Three data entries need exactly 222 bytes, and
  // this match is what makes the count a sound limit for locations. Zero files are refused because
  // ParseFileList reads an entry before it looks at the count.
  if (uint64_t{counts.data} * kDataEntrySize != blocks.data_entries.size() || counts.files == 0 ||
      counts.files > kMostFiles) {
    return Fail(error, "the installer's header could not be read (entries)");
  }
  if (!FindFileList(lists, counts, entries.files)) {
    return Fail(error, "the installer's list of files could not be found");
  }
  entries.data.clear();
  // The size was checked above to be a whole number of entries, so the loop ends with nothing left
  // over.
  for (ByteView rest = blocks.data_entries, bytes; Take(rest, kDataEntrySize, bytes);) {
    entries.data.push_back(ParseDataEntry(bytes));
  }
  return true;
}

}  // namespace gog
