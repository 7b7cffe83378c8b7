// The 256 colours of a paletted texture. They come from a median cut over the picture's distinct
// colours, however many pixels have each, and every pixel then takes the nearest of them.
#pragma once

#include <array>

#include "converter/base/bytes.h"
#include "converter/formats/picture.h"

namespace texwain {

inline constexpr size_t kPaletteSize = 256;

struct IndexedPicture {
  // 0x00RRGGBB; entries that are not needed are 0.
  std::array<Pixel, kPaletteSize> palette = {};
  Bytes indices;
};

// In a picture with alpha, entry 0 is kept for the pixels that are not mostly opaque.
IndexedPicture ReduceToPalette(const Picture& picture);

}  // namespace texwain
