/*
 * Builds pictures and image files in memory from a few parameters. The random generators start
 * from their default seed on each call, so equal arguments give equal results from run to run.
 * Fence paints over a Photo, and Deflate makes zlib streams that can go into MakePng as picture
 * data. The PNG and BMP makers copy the recipe's fields without checking that they agree, so a
 * header may contradict the data behind it.
 */
#include "converter/fixtures.h"

#include <zlib.h>

#include <cmath>
#include <random>

#include "converter/formats/png.h"

namespace texwain {

Bytes RandomBytes(size_t count) {
  std::mt19937 random;
  Bytes bytes(count);
  for (uint8_t& byte : bytes) byte = random();
  return bytes;
}

Picture Photo(int width, int height, bool has_alpha) {
  std::minstd_rand random;
  // Sine and grain together stay between 18 and 250, so no channel reaches the 0 or 255 that
  // magenta needs.
  const auto wave = [&](double phase) { return 128 + 110 * std::sin(phase) + random() % 13; };
  Picture picture{width, height, {}, has_alpha};
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const double x = 1.0 * column / width;
      const double y = 1.0 * row / height;
      const uint32_t red = wave(7 * x + 3 * y * y);
      const uint32_t green = wave(5 * y + 11 * x * y);
      const uint32_t blue = wave(17 * x * x - 13 * y);
      const uint32_t alpha = has_alpha ? (7 * column + 3 * row) % 256 : kOpaque;
      picture.pixels.push_back(MakePixel(red, green, blue, alpha));
    }
  }
  return picture;
}

// Needs at least one row, and all rows as long as the first, which sets the width.
Picture Drawing(const std::vector<std::string>& rows) {
  constexpr Pixel kBrown = 0xFF844121;  // It survives 565 unchanged.
  Picture picture{static_cast<int>(rows.front().size()), static_cast<int>(rows.size())};
  for (const std::string& row : rows) {
    for (const char c : row) picture.pixels.push_back(c == '.' ? kMagenta : c == ' ' ? 0 : kBrown);
  }
  picture.has_alpha = !IsAllOpaque(picture.pixels);
  return picture;
}

Picture Fence(int side) {
  Picture picture = Photo(side, side);
  // Splits the side into eighths: 0 and 4 are bar, the rest gap. With side 16, positions 0, 1, 8
  // and 9 are bar. A pixel turns magenta only where both its column and its row fall in a gap.
  const auto is_gap = [side](int position) { return position * 8 / side % 4 != 0; };
  for (int i = 0; i < side * side; ++i) {
    if (is_gap(i % side) && is_gap(i / side)) picture.pixels[i] = kMagenta;
  }
  return picture;
}

Bytes WithU32Le(Bytes file, size_t offset, uint32_t value) {
  // Lowest byte first; at() throws if the field would pass the end of the file.
  for (int i = 0; i < 4; ++i) file.at(offset + i) = value >> 8 * i;
  return file;
}

Bytes CutTo(Bytes file, size_t size) {
  file.resize(size);
  file.shrink_to_fit();  // So that the sanitizer sees a read past the new end.
  return file;
}

Bytes Deflate(ByteView bytes) {
  // Going in, size is the room for the worst case; compress sets it to the length really used.
  uLongf size = compressBound(bytes.size());
  Bytes stream(size);
  compress(stream.data(), &size, bytes.data(), bytes.size());
  return CutTo(stream, size);
}

Bytes MakePng(const PngRecipe& recipe) {
  Bytes header;
  AppendU32Be(header, recipe.width);
  AppendU32Be(header, recipe.height);
  Append(header, Bytes{recipe.depth, recipe.colour_type, 0, 0, recipe.interlace});
  Bytes file(kPngSignature.begin(), kPngSignature.end());
  AppendPngChunk(file, "IHDR", header);
  for (const auto& [type, data] : recipe.chunks) AppendPngChunk(file, type, data);
  // An empty stream leaves the IDAT chunk out altogether.
  if (!recipe.stream.empty()) AppendPngChunk(file, "IDAT", recipe.stream);
  AppendPngChunk(file, "IEND", {});
  return file;
}

Bytes MakeBmp(const BmpRecipe& recipe) {
  // The 54 bytes are a 14-byte file header and a 40-byte info header. They stay 54 whatever
  // header_bytes claims.
  const uint32_t rows_offset = 54 + 4 * recipe.table.size();
  const uint32_t file_size = rows_offset + recipe.rows.size();
  const uint32_t width = recipe.width;
  const uint32_t height = recipe.height;
  // Two 16-bit fields in one: 24 bits give 0x00180001, stored as 01 00 18 00.
  const uint32_t planes_and_bits = 1 | recipe.pixel_bits << 16;
  Bytes file = {'B', 'M'};
  for (const uint32_t field :
       {file_size, 0u, rows_offset, recipe.header_bytes, width, height, planes_and_bits,
        recipe.compression, 0u, 0u, 0u, recipe.colours_used, 0u}) {
    AppendU32Le(file, field);
  }
  for (const uint32_t entry : recipe.table) AppendU32Le(file, entry);
  Append(file, recipe.rows);
  return file;
}

}  // namespace texwain
