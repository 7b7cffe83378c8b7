/*
 * Serves the bytes of one installer entry after another: Seek checks the chunk's magic and finds
 * the entry, then Read hands out what follows. While stored_position_ is set, Read copies straight
 * from the installer; otherwise it decodes, with Fetch refilling the input whenever it runs dry.
 * chunk_.decoded counts the output since the chunk's start, and decides whether a later entry can
 * be reached by decoding on. Seek must succeed before Read, and the caller must ask for no more
 * bytes than the entry holds.
 */
#include "setup/gog/chunk_reader.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "setup/gog/failure.h"

namespace gog {
namespace {

using Magic = std::array<uint8_t, 4>;
constexpr Magic kChunkMagic = {'z', 'l', 'b', 0x1A};

// Every method's stream follows the same magic, so the stream's first bytes tell them apart.
// LZMA2's begins with a dictionary size of at most 40, and Inno Setup's LZMA properties are always
// above that; zip and bzip2 streams begin with headers of their own.
constexpr uint8_t kLargestLzma2Property = 40;

bool IsBzip2Stream(ByteView stream) {
  return stream.size() >= 4 && stream[0] == 'B' && stream[1] == 'Z' && stream[2] == 'h' &&
         stream[3] >= '1' && stream[3] <= '9';
}

// Deflate with a window of at most 32 KiB, and a check that makes the two bytes a multiple of 31.
bool IsZlibStream(ByteView stream) {
  // For 0x78 0x9C the low half of the first byte is 8, its high half is 7, and 0x789C is 30876,
  // which is 31 times 996.
  return stream.size() >= 2 && (stream[0] & 0x0F) == 8 && stream[0] >> 4 <= 7 &&
         (stream[0] << 8 | stream[1]) % 31 == 0;
}

// None for the methods that are not read.
const LzmaFormat* FormatOf(ByteView stream) {
  if (!stream.empty() && stream[0] <= kLargestLzma2Property) return &kLzma2;
  // An empty stream also ends up as kLzma; Start then refuses it, because its properties are
  // missing.
  return IsBzip2Stream(stream) || IsZlibStream(stream) ? nullptr : &kLzma;
}

constexpr size_t kBufferSize = 1 << 16;

constexpr std::string_view kNotUnpacked = "a file in the installer could not be unpacked";

}  // namespace

ChunkReader::ChunkReader(InstallerFile& installer, uint64_t data_offset)
    : installer_(installer), data_offset_(data_offset), input_buffer_(kBufferSize) {}

bool ChunkReader::Seek(const InnoDataEntry& entry, std::string& error) {
  const uint64_t start = data_offset_ + entry.start_offset;
  Magic magic;
  if (!installer_.Read(start, magic) || magic != kChunkMagic) {
    return Fail(error, "a file in the installer is not where it should be");
  }
  if (entry.flags & kChunkEncrypted) return Fail(error, "the installer is encrypted");
  // An empty entry leaves the reader where it was, so nothing may be read after seeking to one.
  if (entry.size == 0) return true;

  const uint64_t content = start + magic.size();
  return entry.flags & kChunkCompressed ? SeekCompressed(entry, content, error)
                                        : SeekStored(entry, content, error);
}

bool ChunkReader::Read(std::span<uint8_t> bytes, std::string& error) {
  if (!stored_position_) return Decode(bytes, error);
  const uint64_t position = *stored_position_;
  stored_position_ = position + bytes.size();
  return installer_.Read(position, bytes) || Fail(error, kCutShort);
}

bool ChunkReader::SeekStored(const InnoDataEntry& entry, uint64_t content, std::string& error) {
  // In two steps, because the sum may wrap around.
  if (!installer_.Contains(content, entry.offset_in_chunk) ||
      !installer_.Contains(content + entry.offset_in_chunk, entry.size)) {
    return Fail(error, kCutShort);
  }
  stored_position_ = content + entry.offset_in_chunk;
  return true;
}

bool ChunkReader::SeekCompressed(const InnoDataEntry& entry, uint64_t content, std::string& error) {
  stored_position_.reset();
  // With 5000 bytes decoded, an entry at 8000 in the same chunk costs 3000 skipped bytes, while
  // one at 2000 opens the chunk anew.
  const bool lies_ahead = is_open_ && chunk_.start_offset == entry.start_offset &&
                          chunk_.decoded <= entry.offset_in_chunk;
  if (!lies_ahead && !Open(entry, content, error)) return false;

  Bytes skipped;
  while (chunk_.decoded < entry.offset_in_chunk) {
    // The skipped bytes must still be decoded, as the stream cannot be entered midway. Skipping
    // 150,000 goes in steps of 65,536, 65,536 and 18,928.
    skipped.resize(std::min<uint64_t>(kBufferSize, entry.offset_in_chunk - chunk_.decoded));
    if (!Decode(skipped, error)) return false;
  }
  return true;
}

bool ChunkReader::Open(const InnoDataEntry& entry, uint64_t content, std::string& error) {
  // Cleared first, so that after a failure below the next Seek does not carry on with a chunk that
  // never started.
  is_open_ = false;
  if (!installer_.Contains(content, entry.chunk_size)) return Fail(error, kCutShort);
  chunk_ = {
      .start_offset = entry.start_offset, .unread = content, .end = content + entry.chunk_size};
  if (!Fetch(error)) return false;

  const LzmaFormat* format = FormatOf(chunk_.input);
  if (!format) {
    return Fail(error, "the installer's files are compressed in a way that Halvorn cannot read");
  }
  // Start takes the properties off the front of chunk_.input, so that Decode goes on with the data
  // right behind them.
  const StreamStart start = decoder_.Start(*format, chunk_.input);
  is_open_ = start == StreamStart::Started;
  if (start == StreamStart::OutOfMemory) {
    return Fail(error, std::string(kNotUnpacked) + decoder_.MemoryShortage());
  }
  return is_open_ || Fail(error, kNotUnpacked);
}

// Leaves the input empty at the chunk's end.
bool ChunkReader::Fetch(std::string& error) {
  // This overwrites the bytes that chunk_.input views, so call it only when that input is used up
  // or given up.
  const std::span<uint8_t> input(input_buffer_.data(),
                                 std::min<uint64_t>(kBufferSize, chunk_.end - chunk_.unread));
  if (!installer_.Read(chunk_.unread, input)) return Fail(error, kCutShort);
  chunk_.unread += input.size();
  chunk_.input = input;
  return true;
}

bool ChunkReader::Decode(std::span<uint8_t> bytes, std::string& error) {
  for (std::span<uint8_t> room = bytes; !room.empty();) {
    if (chunk_.input.empty() && !Fetch(error)) return false;
    const Decoding state = decoder_.Step(chunk_.input, room);
    // Ending just as the room fills is fine: the last file ends where its chunk does. With room
    // left, the missing bytes can no longer come. This also stops the loop at the chunk's end,
    // where Fetch adds nothing and the decoder reports Starved.
    const bool ended_early = state != Decoding::Running && !room.empty();
    if (state == Decoding::Failed || ended_early) return Fail(error, kNotUnpacked);
  }
  chunk_.decoded += bytes.size();
  return true;
}

}  // namespace gog
