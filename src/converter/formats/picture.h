// The one form that every reader yields and every writer takes: eight bits for each of four
// channels.
#pragma once

#include <cstdint>
#include <vector>

namespace texwain {

// 0xAARRGGBB
using Pixel = uint32_t;

inline constexpr Pixel kColourMask = 0x00FFFFFF;
inline constexpr int kOpaque = 255;

constexpr int Alpha(Pixel pixel) { return pixel >> 24; }
constexpr int Red(Pixel pixel) { return pixel >> 16 & 0xFF; }
constexpr int Green(Pixel pixel) { return pixel >> 8 & 0xFF; }
constexpr int Blue(Pixel pixel) { return pixel & 0xFF; }

constexpr Pixel MakePixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = kOpaque) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

constexpr Pixel WithAlpha(Pixel pixel, uint32_t alpha) {
  return (pixel & kColourMask) | alpha << 24;
}

// Decides where a pixel can only be drawn or left out: in a palette, and under a key colour.
constexpr bool IsMostlyOpaque(Pixel pixel) { return Alpha(pixel) >= 128; }

struct Picture {
  int width = 0;
  int height = 0;
  // Row by row, from the top.
  std::vector<Pixel> pixels;
  // Whether it has transparency of its own.
  bool has_alpha = false;

  bool operator==(const Picture&) const = default;
};

// No texture is larger, and whatever is read is a texture or is to become one.
constexpr bool IsTextureSize(int64_t width, int64_t height) {
  constexpr int kMaxSide = 8192;
  return width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide;
}

inline bool IsAllOpaque(const std::vector<Pixel>& pixels) {
  Pixel common_bits = ~Pixel{0};
  for (const Pixel pixel : pixels) common_bits &= pixel;
  return Alpha(common_bits) == kOpaque;
}

// The mean of up to 2^24 colours, each channel rounded down.
class MeanColour {
 public:
  void Add(Pixel pixel) {
    red_ += Red(pixel);
    green_ += Green(pixel);
    blue_ += Blue(pixel);
    ++count_;
  }
  // At least one colour has been added.
  Pixel WithAlpha(uint32_t alpha) const {
    return MakePixel(red_ / count_, green_ / count_, blue_ / count_, alpha);
  }

 private:
  uint32_t red_ = 0;
  uint32_t green_ = 0;
  uint32_t blue_ = 0;
  uint32_t count_ = 0;
};

}  // namespace texwain
