// RSB and BMP files pack a pixel's channels into bit fields of any width. A field is narrowed by
// rounding, and widened by repeating its bits, so that its highest value becomes 255 and narrowing
// gives the same field back.
#pragma once

#include <array>
#include <cstdint>

#include "converter/formats/picture.h"

namespace texwain {

constexpr uint32_t NarrowChannel(uint32_t value, int bits) {
  return (((1u << bits) - 1) * value + 127) / 255;
}

// `bits` is 1 to 8.
constexpr uint32_t WidenChannel(uint32_t field, int bits) {
  uint32_t value = field << (8 - bits);
  for (int filled = bits; filled < 8; filled += bits) value |= value >> bits;
  return value;
}

struct ChannelMasks {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
  uint32_t alpha = 0;
};

// A channel without bits reads as 255; one with more than eight keeps its top eight.
class PixelUnpacker {
 public:
  explicit PixelUnpacker(const ChannelMasks& masks)
      : red_(masks.red), green_(masks.green), blue_(masks.blue), alpha_(masks.alpha) {}

  Pixel operator()(uint32_t packed) const {
    return MakePixel(red_.Of(packed), green_.Of(packed), blue_.Of(packed), alpha_.Of(packed));
  }

 private:
  class Channel {
   public:
    explicit Channel(uint32_t mask);
    uint32_t Of(uint32_t packed) const { return widened_[packed >> shift_ & field_mask_]; }

   private:
    int shift_ = 0;
    uint32_t field_mask_ = 0;
    std::array<uint8_t, 256> widened_ = {255};
  };

  Channel red_, green_, blue_, alpha_;
};

}  // namespace texwain
