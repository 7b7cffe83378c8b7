/*
 * Turns an uncompressed bitmap in memory into a Picture. DecodeBmp reads the header, refuses what
 * the later steps cannot handle and checks that the rows lie within the file. ReadPixels then
 * chooses how stored bytes become a pixel, and ReadRows walks the rows from the top down with that
 * choice. ReadRows tests no offsets, so those checks have to come first. Alpha is settled last,
 * since it takes a look at the whole picture.
 */
#include "converter/formats/bmp.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "converter/formats/packed_pixels.h"

namespace texwain {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kInfoHeaderWithAlphaBytes = 56;
// The masks follow the first 40 bytes of the info header, whether a longer header contains them or
// they come after a short one.
constexpr size_t kMasksOffset = kFileHeaderBytes + kInfoHeaderBytes;

enum class Compression : uint32_t { None = 0, BitFields = 3, AlphaBitFields = 6 };

struct Header {
  uint32_t rows_offset;
  uint32_t info_bytes;
  int64_t width;
  int64_t height;
  bool top_row_first;
  uint32_t pixel_bits;
  Compression compression;
  uint32_t colours_used;
};

Header ReadHeader(ByteView file) {
  // Widened to 64 bits before std::abs, because -2^31 has no positive counterpart in 32 bits.
  const int64_t signed_height = static_cast<int32_t>(ReadU32Le(file, 22));
  return {.rows_offset = ReadU32Le(file, 10),
          .info_bytes = ReadU32Le(file, 14),
          .width = static_cast<int32_t>(ReadU32Le(file, 18)),
          .height = std::abs(signed_height),
          .top_row_first = signed_height < 0,
          .pixel_bits = ReadU16Le(file, 28),
          .compression = Compression{ReadU32Le(file, 30)},
          .colours_used = ReadU32Le(file, 46)};
}

// The masks matter to 32-bit pixels only.
bool ReadMasks(ByteView file, const Header& header, ChannelMasks& masks, std::string& error) {
  if (header.compression == Compression::None) {
    masks = {.red = 0x00FF0000, .green = 0x0000FF00, .blue = 0x000000FF, .alpha = 0xFF000000};
    return true;
  }
  if (header.compression != Compression::BitFields &&
      header.compression != Compression::AlphaBitFields) {
    return Refuse(error, "compressed BMPs are not supported (save it uncompressed)");
  }
  // BitFields by itself promises three masks. The info header has room for a fourth from 40 + 4 *
  // 4 = 56 bytes on.
  const bool has_alpha = header.compression == Compression::AlphaBitFields ||
                         header.info_bytes >= kInfoHeaderWithAlphaBytes;
  if (file.size() < kMasksOffset + 4 * (has_alpha ? 4 : 3)) return Refuse(error, "bad BMP");
  const auto mask = [&](int index) { return ReadU32Le(file, kMasksOffset + 4 * index); };
  masks = {mask(0), mask(1), mask(2), has_alpha ? mask(3) : 0};
  return true;
}

std::array<Pixel, 256> ReadPalette(ByteView file, const Header& header) {
  std::array<Pixel, 256> palette;
  palette.fill(MakePixel(0, 0, 0));
  // A count of 0 stands for the full 256. One above 256 is taken the same way, which keeps the
  // loop inside the array.
  const bool count_is_given = header.colours_used >= 1 && header.colours_used <= palette.size();
  const size_t count = count_is_given ? header.colours_used : palette.size();
  uint64_t offset = uint64_t{kFileHeaderBytes} + header.info_bytes;
  // Entries that the file is too short for stay opaque black, so any index byte still finds a
  // colour.
  for (size_t i = 0; i < count && offset + 4 <= file.size(); ++i, offset += 4) {
    palette[i] = WithAlpha(ReadU32Le(file, offset), kOpaque);
  }
  return palette;
}

// Rows are padded to a multiple of four bytes: five pixels of 24 bits take 15, and (15 + 3) & ~3
// gives 16.
size_t RowStride(const Header& header) { return (header.pixel_bits / 8 * header.width + 3) & ~3; }

// pixel_at(offset) gives the pixel that is stored at that place in the file.
void ReadRows(const Header& header, Picture& picture, auto pixel_at) {
  picture.width = header.width;
  picture.height = header.height;
  picture.pixels.resize(header.width * header.height);
  auto out = picture.pixels.begin();
  for (int y = 0; y < picture.height; ++y) {
    // Rows are usually stored from the bottom up: with a height of 3, the top row is stored row 2.
    const int row = header.top_row_first ? y : picture.height - 1 - y;
    const size_t start = header.rows_offset + row * RowStride(header);
    for (int x = 0; x < picture.width; ++x) *out++ = pixel_at(start + x * (header.pixel_bits / 8));
  }
}

void ReadPixels(ByteView file, const Header& header, const ChannelMasks& masks, Picture& picture) {
  if (header.pixel_bits == 8) {
    const std::array<Pixel, 256> palette = ReadPalette(file, header);
    ReadRows(header, picture, [&](size_t at) { return palette[file[at]]; });
  } else if (header.pixel_bits == 24) {
    ReadRows(header, picture,
             [&](size_t at) { return MakePixel(file[at + 2], file[at + 1], file[at]); });
  } else {
    const PixelUnpacker unpack(masks);
    ReadRows(header, picture, [&](size_t at) { return unpack(ReadU32Le(file, at)); });
  }
}

// Most programs leave the fourth byte of a pixel zero, and do not mean an invisible picture by it.
void IgnoreUnusedAlpha(std::vector<Pixel>& pixels) {
  if (std::ranges::any_of(pixels, Alpha)) return;
  for (Pixel& pixel : pixels) pixel = WithAlpha(pixel, kOpaque);
}

}  // namespace

bool DecodeBmp(ByteView file, Picture& picture, std::string& error) {
  if (file.size() < kFileHeaderBytes + kInfoHeaderBytes || !AsText(file).starts_with("BM")) {
    return Refuse(error, "not a BMP file");
  }
  const Header header = ReadHeader(file);
  // ReadHeader took its fields from their places in a 40-byte info header. In a shorter one those
  // bytes are something else, so no field is used before this test.
  if (header.info_bytes < kInfoHeaderBytes) return Refuse(error, "unsupported BMP (old header)");
  if (!IsTextureSize(header.width, header.height)) {
    return Refuse(error, "bad picture size");
  }
  ChannelMasks masks;
  // Called for every depth, since it also refuses compressed 8-bit pixels.
  if (!ReadMasks(file, header, masks, error)) return false;
  if (header.pixel_bits != 8 && header.pixel_bits != 24 && header.pixel_bits != 32) {
    return Refuse(error, "only 8, 24 and 32-bit BMPs are supported");
  }
  // Needs the size and depth checks above. With them the rows take at most 8192 * 32768 bytes, and
  // the 64-bit sum cannot wrap.
  if (uint64_t{header.rows_offset} + header.height * RowStride(header) > file.size()) {
    return Refuse(error, "file is cut short");
  }
  ReadPixels(file, header, masks, picture);
  IgnoreUnusedAlpha(picture.pixels);
  picture.has_alpha = !IsAllOpaque(picture.pixels);
  return true;
}

}  // namespace texwain
