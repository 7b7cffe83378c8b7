// Pictures and files for the converter's tests, fuzzer and benchmark. The files are put together
// field by field, so they can take forms that no sound program would write.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "converter/base/bytes.h"
#include "converter/formats/material_file.h"
#include "converter/formats/picture.h"
#include "converter/formats/rsb.h"

namespace texwain {

inline constexpr RsbFormat kPlain565 = {false, 5, 6, 5, 0};
inline constexpr RsbFormat kPaletted565 = {true, 5, 6, 5, 0};
inline constexpr RsbFormat kPlain4444 = {false, 4, 4, 4, 4};
inline constexpr RsbFormat kPaletted4444 = {true, 4, 4, 4, 4};

inline constexpr ColourKey kMagentaKey = {255, 0, 255};
inline constexpr Pixel kMagenta = 0xFFFF00FF;
inline constexpr char kFenceMaterial[] = "Material Fence.rsb\r\n  colorkey 255 0 255\r\nEnd\r\n";

Bytes RandomBytes(size_t count);

// Slow waves of colour under fine grain: nearly as many colours as pixels, and never magenta. With
// alpha, that runs through every value too.
Picture Photo(int width, int height, bool has_alpha = false);

// One text for each row: '.' is magenta, ' ' is transparent black, any other character is brown.
Picture Drawing(const std::vector<std::string>& rows);

// Thick bars in the colours of a photo, with magenta between them.
Picture Fence(int side);

Bytes WithU32Le(Bytes file, size_t offset, uint32_t value);
Bytes CutTo(Bytes file, size_t size);

Bytes Deflate(ByteView bytes);

// As it starts, one black pixel.
struct PngRecipe {
  uint32_t width = 1;
  uint32_t height = 1;
  uint8_t depth = 8;
  uint8_t colour_type = 0;
  uint8_t interlace = 0;
  // By type, between the header and the picture data.
  std::vector<std::pair<std::string, Bytes>> chunks;
  Bytes stream = Deflate(Bytes{0, 0});
};
Bytes MakePng(const PngRecipe& recipe);

// As it starts, one black pixel.
struct BmpRecipe {
  int32_t width = 1;
  int32_t height = 1;
  uint32_t pixel_bits = 24;
  uint32_t compression = 0;
  uint32_t header_bytes = 40;
  uint32_t colours_used = 0;
  // What follows the first 40 bytes of the header: masks or a palette.
  std::vector<uint32_t> table;
  Bytes rows = {0, 0, 0, 0};
};
Bytes MakeBmp(const BmpRecipe& recipe);

}  // namespace texwain
