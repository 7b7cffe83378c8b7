// RSB, the game's texture format. All its numbers are little-endian:
//
//   u32 version (0), width, height, paletted (0 or 1)
//   when paletted: 256 entries of blue, green, red, 0; then an index byte for each pixel
//   u32 red, green, blue and alpha bits, 16 in all
//   a u16 for each pixel: alpha in the top bits, then red, green and blue
//
// So a paletted file holds its picture twice, and the reader takes the better one, the 16-bit one.
#pragma once

#include <cstdint>
#include <string>

#include "converter/base/bytes.h"
#include "converter/formats/packed_pixels.h"
#include "converter/formats/picture.h"

namespace texwain {

// It starts as paletted 565, which a texture gets when nothing better is known.
struct RsbFormat {
  bool paletted = true;
  int red_bits = 5;
  int green_bits = 6;
  int blue_bits = 5;
  int alpha_bits = 0;

  bool operator==(const RsbFormat&) const = default;
};

// Whether the bit counts share out exactly the 16 bits of a pixel. The functions that take a format
// rely on it.
bool IsValid(const RsbFormat& format);

ChannelMasks MasksOf(const RsbFormat& format);

constexpr uint32_t PackPixel(Pixel pixel, const RsbFormat& format) {
  uint32_t packed = NarrowChannel(Alpha(pixel), format.alpha_bits);
  packed = packed << format.red_bits | NarrowChannel(Red(pixel), format.red_bits);
  packed = packed << format.green_bits | NarrowChannel(Green(pixel), format.green_bits);
  return packed << format.blue_bits | NarrowChannel(Blue(pixel), format.blue_bits);
}

bool DecodeRsb(ByteView file, Picture& picture, RsbFormat& format, std::string& error);
Bytes EncodeRsb(const Picture& picture, RsbFormat format);

}  // namespace texwain
