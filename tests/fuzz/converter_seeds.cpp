// converter_seeds FOLDER: writes a small file of each kind that the converter reads.
#include "converter/fixtures.h"
#include "converter/formats/png.h"
#include "support/scratch.h"

namespace texwain {
namespace {

// With every filter, and its rows bare at the end of the file, where the fuzzer deflates them.
Bytes PngWithBareRows(uint8_t colour_type, int samples, uint8_t depth) {
  constexpr uint32_t kWidth = 8;
  // One row for each of PNG's five filter types, 0 to 4.
  constexpr uint8_t kHeight = 5;
  Bytes file = MakePng({.width = kWidth,
                        .height = kHeight,
                        .depth = depth,
                        .colour_type = colour_type,
                        .chunks = {{"PLTE", RandomBytes(12)}, {"tRNS", {0, 200}}},
                        .stream = {}});
  // An IEND chunk holds no data, so it is as long as a bare chunk frame. With it cut off, the open
  // IDAT can run to the end of the file.
  file.resize(file.size() - kPngChunkFrameBytes);
  // The length can be 0, since the fuzzer replaces it and takes all that follows the type as rows.
  AppendU32Be(file, 0);
  Append(file, AsBytes("IDAT"));
  for (uint8_t filter = 0; filter < kHeight; ++filter) {
    file.push_back(filter);
    // Eight pixels fill whole bytes at any depth: one sample of 2 bits gives 2 bytes, two of 16
    // bits give 32.
    Append(file, RandomBytes(kWidth * samples * depth / 8));
  }
  return file;
}

Bytes Bmp(BmpRecipe recipe) {
  // Width and rows are set here for every recipe. The 32 bytes are two rows of four pixels at 32
  // bits, the deepest used below.
  recipe.width = 4;
  recipe.rows = RandomBytes(32);
  return MakeBmp(recipe);
}

void WriteSeeds(const std::string& folder) {
  const Bytes binary_files[] = {
      EncodeRsb(Fence(8), kPlain565),
      EncodeRsb(Photo(20, 15), kPaletted565),
      EncodeRsb(Photo(6, 6, true), kPlain4444),
      EncodePng(Fence(8)),
      MakePng({}),
      PngWithBareRows(0, 1, 2),
      PngWithBareRows(2, 3, 8),
      PngWithBareRows(3, 1, 4),
      PngWithBareRows(4, 2, 16),
      PngWithBareRows(6, 4, 8),
      Bmp({.height = -2}),
      Bmp({.pixel_bits = 8, .colours_used = 2, .table = {kMagenta, 0}}),
      Bmp({.pixel_bits = 32}),
      Bmp({.pixel_bits = 32, .compression = 6, .table = {0xF800, 0x07E0, 0x001F, 0xFF0000}}),
  };
  const char* const text_files[] = {
      kFenceMaterial,
      "// comment\nmaterial a.bmp mipmap Material b COLORKEY 300 -1 x end",
      "; comment\r\nsub\\a.png\tRSB2 0 5 6 5 0 255 0 255 8 8 A.RSB\r\nb.bmp\tBMP\r\n",
      "a.png\tRSB 1 4 4 4 4 ..\\com1.rsb\n",
  };
  int count = 0;
  // Each call takes the next number, so the text files carry on after the 14 binary ones, from
  // seed-14 to seed-17.
  const auto next_path = [&] { return folder + "/seed-" + std::to_string(count++); };
  for (const Bytes& file : binary_files) WriteBytes(next_path(), file);
  for (const char* text : text_files) WriteText(next_path(), text);
}

}  // namespace
}  // namespace texwain

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  texwain::WriteSeeds(argv[1]);
}
