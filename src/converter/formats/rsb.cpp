/*
 * Turns the bytes of an RSB file into a Picture and back. Both directions follow one layout:
 * header, optional palette and indices, bit counts, 16-bit pixels. BitCountsOffset tells where the
 * optional part ends, so reader and writer must change together with it. When reading, the bit
 * counts pass IsValid before MasksOf shifts by them, and only then is the picture touched.
 */
#include "converter/formats/rsb.h"

#include "converter/formats/palette.h"

namespace texwain {
namespace {

constexpr uint32_t kVersion = 0;
constexpr int kPixelBits = 16;

constexpr size_t kHeaderBytes = 16;
constexpr size_t kPaletteBytes = 4 * kPaletteSize;
constexpr size_t kBitCountBytes = 16;
constexpr size_t kPixelBytes = kPixelBits / 8;

// The bit counts follow the header at byte 16, unless a palette and one index byte per pixel come
// between. A paletted 4 by 4 picture has them at 16 + 1024 + 16 = 1056.
size_t BitCountsOffset(bool paletted, size_t pixel_count) {
  return kHeaderBytes + (paletted ? kPaletteBytes + pixel_count : 0);
}

void AppendPaletteAndIndices(Bytes& file, const Picture& picture) {
  const IndexedPicture indexed = ReduceToPalette(picture);
  for (const Pixel colour : indexed.palette) AppendU32Le(file, colour);
  Append(file, indexed.indices);
}

void AppendPixels(Bytes& file, const Picture& picture, RsbFormat format) {
  const size_t start = file.size();
  // The file grows once, before the pointer is taken, since a later resize could move the buffer
  // away from under it.
  file.resize(start + kPixelBytes * picture.pixels.size());
  uint8_t* out = file.data() + start;
  for (const Pixel pixel : picture.pixels) {
    const uint32_t packed = PackPixel(pixel, format);
    *out++ = packed;
    *out++ = packed >> 8;
  }
}

}  // namespace

bool IsValid(const RsbFormat& format) {
  int sum = 0;
  for (const int bits : {format.red_bits, format.green_bits, format.blue_bits, format.alpha_bits}) {
    // Each count is checked by itself, as the sum alone would accept 20, -4, 0 and 0. The range
    // also keeps the sum from overflowing and the shifts in MasksOf below 32.
    if (bits < 0 || bits > kPixelBits) return false;
    sum += bits;
  }
  return sum == kPixelBits;
}

ChannelMasks MasksOf(const RsbFormat& format) {
  // For 565 this gives red 0xF800, green 0x07E0 and blue 0x001F. A channel of no bits gets an
  // empty mask.
  const auto mask = [](int bits, int shift) { return ((1u << bits) - 1) << shift; };
  return {.red = mask(format.red_bits, format.green_bits + format.blue_bits),
          .green = mask(format.green_bits, format.blue_bits),
          .blue = mask(format.blue_bits, 0),
          .alpha = mask(format.alpha_bits, kPixelBits - format.alpha_bits)};
}

bool DecodeRsb(ByteView file, Picture& picture, RsbFormat& format, std::string& error) {
  // The smallest file has no palette, and this length already covers the header reads below.
  if (file.size() < kHeaderBytes + kBitCountBytes) return Refuse(error, "too short for an RSB");
  const uint32_t version = ReadU32Le(file, 0);
  const uint32_t width = ReadU32Le(file, 4);
  const uint32_t height = ReadU32Le(file, 8);
  const uint32_t paletted = ReadU32Le(file, 12);
  // The size has to pass before it is multiplied and used for offsets.
  if (version != kVersion || !IsTextureSize(width, height) || paletted > 1) {
    return Refuse(error, "not an RSB picture");
  }

  const size_t pixel_count = width * height;
  const size_t counts = BitCountsOffset(paletted, pixel_count);
  if (file.size() < counts + kBitCountBytes) return Refuse(error, "file is cut short");
  // A count too large for an int turns negative, such as 0xFFFFFFFF into -1, and IsValid refuses
  // it.
  const auto bits = [&](int index) -> int { return ReadU32Le(file, counts + 4 * index); };
  // The format is overwritten before it is checked, so callers can use it only after a true
  // result.
  format = {paletted == 1, bits(0), bits(1), bits(2), bits(3)};
  if (!IsValid(format)) return Refuse(error, "unknown pixel format");

  const ByteView packed = file.subspan(counts + kBitCountBytes);
  // Only missing bytes are an error; extra ones after the pixels are ignored.
  if (packed.size() < kPixelBytes * pixel_count) return Refuse(error, "file is cut short");
  picture.width = width;
  picture.height = height;
  picture.has_alpha = format.alpha_bits > 0;
  picture.pixels.resize(pixel_count);
  const PixelUnpacker unpack(MasksOf(format));
  for (size_t i = 0; i < pixel_count; ++i) {
    picture.pixels[i] = unpack(ReadU16Le(packed, kPixelBytes * i));
  }
  return true;
}

Bytes EncodeRsb(const Picture& picture, RsbFormat format) {
  const size_t pixel_count = picture.pixels.size();
  Bytes file;
  // This counts the whole file, so the appends below need not move it.
  file.reserve(BitCountsOffset(format.paletted, pixel_count) + kBitCountBytes +
               kPixelBytes * pixel_count);
  AppendU32Le(file, kVersion);
  AppendU32Le(file, picture.width);
  AppendU32Le(file, picture.height);
  AppendU32Le(file, format.paletted);
  if (format.paletted) AppendPaletteAndIndices(file, picture);
  for (const int bits : {format.red_bits, format.green_bits, format.blue_bits, format.alpha_bits}) {
    AppendU32Le(file, bits);
  }
  AppendPixels(file, picture, format);
  return file;
}

}  // namespace texwain
