// A PNG is chunks around a zlib stream around rows. The stream's blocks are stored as they are, so
// writing is little more than copying.
#include <zlib.h>

#include <algorithm>

#include "converter/formats/png.h"

namespace texwain {
namespace {

constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kZlibHeader[] = {0x78, 0x01};
// The length field of a stored block has 16 bits, so longer data has to be split.
constexpr size_t kMaxBlockBytes = 0xFFFF;
constexpr size_t kBlockHeaderBytes = 5;

Bytes Header(const Picture& picture) {
  constexpr uint8_t kDeflate = 0;
  constexpr uint8_t kFilterPerRow = 0;
  constexpr uint8_t kNotInterlaced = 0;
  // Rows makes the same choice from has_alpha. The two must agree, or a reader would take the rows
  // to have another length.
  const PngColourType colour_type = picture.has_alpha ? PngColourType::Rgba : PngColourType::Rgb;
  const uint8_t form[] = {kBitDepth, static_cast<uint8_t>(colour_type), kDeflate, kFilterPerRow,
                          kNotInterlaced};
  Bytes header;
  AppendU32Be(header, picture.width);
  AppendU32Be(header, picture.height);
  Append(header, form);
  return header;
}

Bytes Rows(const Picture& picture) {
  const bool has_alpha = picture.has_alpha;
  const size_t width = picture.width;
  // Each row is one filter byte plus its pixels, so a 2 by 2 picture without alpha takes 2 * (1 +
  // 2 * 3) = 14 bytes. The loop writes through a bare pointer and relies on this size being exact.
  Bytes rows(picture.height * (1 + width * (has_alpha ? 4 : 3)));
  uint8_t* out = rows.data();
  for (int y = 0; y < picture.height; ++y) {
    *out++ = static_cast<uint8_t>(PngFilter::None);
    for (const Pixel pixel : std::span(picture.pixels).subspan(y * width, width)) {
      *out++ = Red(pixel);
      *out++ = Green(pixel);
      *out++ = Blue(pixel);
      if (has_alpha) *out++ = Alpha(pixel);
    }
  }
  return rows;
}

Bytes StoreInZlibStream(ByteView data) {
  // The checksum covers the unwrapped rows, so it is taken before the loop eats up the view. The
  // inner call yields Adler-32's starting value.
  const uint32_t checksum = adler32(adler32(0, nullptr, 0), data.data(), data.size());
  const size_t max_blocks = data.size() / kMaxBlockBytes + 1;
  Bytes stream;
  stream.reserve(sizeof kZlibHeader + max_blocks * kBlockHeaderBytes + data.size() +
                 sizeof checksum);
  Append(stream, kZlibHeader);
  // Testing at the end gives empty data one block too, because a stream needs a final block.
  do {
    const size_t length = std::min(data.size(), kMaxBlockBytes);
    const bool is_last = length == data.size();
    // The lowest bit marks the final block, and the zero bits above it mean "stored".
    stream.push_back(is_last);
    AppendU16Le(stream, length);
    // The complement is cut to 16 bits: length 5 is written as 05 00 FA FF.
    AppendU16Le(stream, ~length);
    Append(stream, data.first(length));
    data = data.subspan(length);
  } while (!data.empty());
  AppendU32Be(stream, checksum);
  return stream;
}

}  // namespace

void AppendPngChunk(Bytes& file, std::string_view type, ByteView data) {
  AppendU32Be(file, data.size());
  // Taken after the length is written, because the CRC covers only the type and the data.
  const size_t start = file.size();
  Append(file, AsBytes(type));
  Append(file, data);
  AppendU32Be(file, crc32(0, file.data() + start, file.size() - start));
}

Bytes EncodePng(const Picture& picture) {
  const Bytes header = Header(picture);
  // The rows are a temporary that is gone after this statement, so they no longer take up memory
  // when the file is reserved.
  const Bytes stream = StoreInZlibStream(Rows(picture));
  Bytes file;
  // Growing by doubling would ask a 32-bit process for more than it has.
  file.reserve(kPngSignature.size() + 3 * kPngChunkFrameBytes + header.size() + stream.size());
  Append(file, AsBytes(kPngSignature));
  AppendPngChunk(file, "IHDR", header);
  AppendPngChunk(file, "IDAT", stream);
  AppendPngChunk(file, "IEND", {});
  return file;
}

}  // namespace texwain
