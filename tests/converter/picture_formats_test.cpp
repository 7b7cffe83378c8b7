// RSB with its palette, and the corners and refusals of the PNG and BMP readers.
#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <set>

#include "converter/decoded.h"
#include "converter/fixtures.h"
#include "converter/formats/bmp.h"
#include "converter/formats/palette.h"
#include "converter/formats/png.h"

namespace texwain {
namespace {

using testing::Each;
using testing::ElementsAre;

// Feeds small made files to the RSB, PNG and BMP readers and compares the pixels, or the exact
// text of the refusal. Many refusals come from cutting a good file or overwriting one word at a
// fixed offset, so those numbers depend on the header layouts. The palette reduction is held
// against a slow reference written here, entry for entry and index for index, which means that
// both must break ties alike.
struct Refused {
  Bytes file;
  std::string message;
};

// A case that expects "accepted" must be taken by the reader, so a limit can stand beside the
// value just past it.
void ExpectRefusals(auto decode, const std::vector<Refused>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(Refusal(decode, cases[i].file), cases[i].message) << "case " << i;
  }
}

// A texture of one row, without a palette.
Bytes RsbOf(const std::array<uint32_t, 4>& bits, const std::vector<uint32_t>& pixels) {
  Bytes file;
  // The fourth word is 0 for a texture without a palette. With the four bit counts after it the
  // header has 32 bytes, and two more follow for each pixel.
  for (const uint32_t field : {0u, static_cast<uint32_t>(pixels.size()), 1u, 0u}) {
    AppendU32Le(file, field);
  }
  for (const uint32_t count : bits) AppendU32Le(file, count);
  for (const uint32_t pixel : pixels) AppendU16Le(file, pixel);
  return file;
}

TEST(Rsb, WidensChannelsOfEveryWidth) {
  const auto read = [](const Bytes& file) { return Decoded(DecodeRsbPicture, file); };
  EXPECT_EQ(read(RsbOf({5, 6, 5, 0}, {0xF800, 0x0401})), (Picture{2, 1, {0xFFFF0000, 0xFF008208}}));
  EXPECT_EQ(read(RsbOf({4, 4, 4, 4}, {0x8F01})), (Picture{1, 1, {0x88FF0011}, true}));
  EXPECT_THAT(read(RsbOf({5, 5, 5, 1}, {0x8000, 0x001F})).pixels, ElementsAre(0xFF000000, 0xFF));
  // A channel without bits reads as 255, and one wider than eight keeps its top eight: 0xAABC
  // gives red 5 of 7, or 0xB6, and blue 0x0ABC >> 5, or 0x55.
  EXPECT_THAT(read(RsbOf({3, 0, 13, 0}, {0xAABC})).pixels, ElementsAre(0xFFB6FF55));
  EXPECT_THAT(read(RsbOf({0, 0, 0, 16}, {0x1234})).pixels, ElementsAre(0x12FFFFFF));
}

TEST(Rsb, WritesBackEveryPixelThatItReads) {
  std::vector<uint32_t> pixels(8192);
  for (const auto& bits : {std::array{5u, 6u, 5u, 0u}, {4, 4, 4, 4}, {5, 5, 5, 1}, {3, 3, 2, 8}}) {
    // Eight files of 8192 pixels cover the 65536 values. The counter has 32 bits so that it can
    // reach 0x10000 and end the loop, where one of 16 bits would wrap to 0.
    for (uint32_t next = 0; next <= 0xFFFF;) {
      for (uint32_t& pixel : pixels) pixel = next++;
      const Bytes file = RsbOf(bits, pixels);
      Picture picture;
      RsbFormat format;
      std::string error;
      ASSERT_TRUE(DecodeRsb(file, picture, format, error)) << error;
      ASSERT_EQ(EncodeRsb(picture, format), file);
    }
  }
}

TEST(Rsb, WritesThePaletteTheIndicesAndRoundedPixels) {
  Bytes expected = {0, 0, 0, 0, 2, 0, 0, 0, 1,    0,    0,    0,
                    1, 0, 0, 0, 4, 2, 5, 0, 0x30, 0x20, 0xF0, 0};
  expected.resize(1040);
  // Two indices, the bit counts and the 16-bit pixels. Red 0xF0 is 29.2 of 31 and rounds to 29,
  // where dropping the low bits would give 30.
  Append(expected,
         Bytes{1, 0, 5, 0, 0, 0, 6, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0x06, 0xE9, 0, 0x08});
  EXPECT_EQ(EncodeRsb({2, 1, {0xFFF02030, 0xFF050204}}, kPaletted565), expected);
}

TEST(Rsb, RefusesWhatIsNotOne) {
  const Bytes plain = RsbOf({5, 6, 5, 0}, {1, 2});
  // The bit counts of this file begin at 1042, after 1040 bytes and two indices, and end at 1058.
  // The copy cut to 1057 also has a wrong count, so the cut must be noticed first.
  const Bytes paletted = EncodeRsb(Photo(2, 1), kPaletted565);
  // The last two sets of bit counts add up to 16 if the sum wraps at 32 bits, so a plain sum would
  // let them through.
  ExpectRefusals(DecodeRsbPicture,
                 {
                     {CutTo(plain, 31), "too short for an RSB"},
                     {WithU32Le(plain, 0, 1), "not an RSB picture"},
                     {WithU32Le(plain, 4, 0), "not an RSB picture"},
                     {WithU32Le(plain, 8, 8193), "not an RSB picture"},
                     {WithU32Le(plain, 12, 2), "not an RSB picture"},
                     {CutTo(plain, 35), "file is cut short"},
                     {CutTo(WithU32Le(paletted, 1042, 9), 1057), "file is cut short"},
                     {CutTo(paletted, paletted.size() - 1), "file is cut short"},
                     {RsbOf({5, 6, 5, 1}, {0}), "unknown pixel format"},
                     {RsbOf({0x80000005, 0x80000006, 5, 0}, {0}), "unknown pixel format"},
                     {RsbOf({17, 0, 0, 0xFFFFFFFF}, {0}), "unknown pixel format"},
                 });
}

// The median cut and the search, in their plainest and slowest form.
std::vector<Pixel> PlainMedianCut(const std::set<Pixel>& colours, size_t count) {
  // Needs at least `count` distinct colours. Then some box still has two or more whenever another
  // is wanted, and no box is ever empty, which `minmax` and the mean require.
  std::vector<std::vector<Pixel>> boxes = {{colours.begin(), colours.end()}};
  while (boxes.size() < count) {
    int widest = 0;
    std::vector<Pixel>* chosen = &boxes.front();
    auto* chosen_channel = Red;
    for (std::vector<Pixel>& box : boxes) {
      for (auto* channel : {Red, Green, Blue}) {
        const auto [low, high] = std::ranges::minmax(box, {}, channel);
        // Ties keep the earlier box, and within a box the earlier of red, green and blue.
        if (channel(high) - channel(low) <= widest) continue;
        widest = channel(high) - channel(low);
        chosen = &box;
        chosen_channel = channel;
      }
    }
    // Colours equal in the channel are ordered by their whole value, so the cut falls in one
    // definite place.
    std::ranges::sort(*chosen, {}, [&](Pixel p) { return std::pair(chosen_channel(p), p); });
    // An odd box gives its middle colour to the upper half: five become two and three. `chosen`
    // points into `boxes`, so its last use must come before `push_back`, which may move them.
    const std::vector<Pixel> upper(chosen->begin() + chosen->size() / 2, chosen->end());
    chosen->resize(chosen->size() / 2);
    boxes.push_back(upper);
  }
  std::vector<Pixel> means;
  for (const std::vector<Pixel>& box : boxes) {
    const auto mean = [&](auto channel) {
      size_t sum = 0;
      for (const Pixel colour : box) sum += channel(colour);
      return sum / box.size();
    };
    means.push_back(MakePixel(mean(Red), mean(Green), mean(Blue), 0));
  }
  return means;
}

IndexedPicture PlainReduceToPalette(const Picture& picture) {
  // Drawn means an alpha of at least 128, the top bit of the pixel.
  const auto is_drawn = [&](Pixel pixel) { return !picture.has_alpha || pixel >> 31; };
  std::set<Pixel> distinct;
  for (const Pixel pixel : picture.pixels) {
    if (is_drawn(pixel)) distinct.insert(pixel & kColourMask);
  }
  IndexedPicture indexed;
  // With alpha, entry 0 is kept for undrawn pixels and 255 are left for colours.
  const auto first = indexed.palette.begin() + picture.has_alpha;
  std::ranges::copy(PlainMedianCut(distinct, indexed.palette.end() - first), first);
  for (const Pixel pixel : picture.pixels) {
    // `min_element` returns the first of equals, so the lowest index wins a tie.
    const auto nearest = std::ranges::min_element(first, indexed.palette.end(), {}, [&](Pixel p) {
      const int r = Red(p) - Red(pixel), g = Green(p) - Green(pixel), b = Blue(p) - Blue(pixel);
      return 3 * r * r + 4 * g * g + 2 * b * b;
    });
    indexed.indices.push_back(is_drawn(pixel) ? nearest - indexed.palette.begin() : 0);
  }
  return indexed;
}

TEST(Palette, IsThatOfThePlainMethod) {
  // With four bits left in each channel, no box is wider than 15, so equal widths and distances
  // come up often.
  Picture full_of_ties = Photo(64, 64);
  for (Pixel& pixel : full_of_ties.pixels) pixel &= 0xFF0F0F0F;
  for (const Picture& picture :
       {Photo(128, 96), Photo(96, 96, true), Photo(257, 1), full_of_ties}) {
    const IndexedPicture fast = ReduceToPalette(picture);
    const IndexedPicture plain = PlainReduceToPalette(picture);
    EXPECT_EQ(fast.palette, plain.palette);
    EXPECT_EQ(fast.indices, plain.indices);
  }
}

TEST(Palette, KeepsColoursThatFitInAscendingOrder) {
  Picture picture{256, 1};
  for (int i = 255; i >= 0; --i) picture.pixels.push_back(MakePixel(i, 0, 255 - i));
  const IndexedPicture indexed = ReduceToPalette(picture);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(indexed.indices[i], 255 - i);
    EXPECT_EQ(indexed.palette[255 - i], picture.pixels[i] & kColourMask);
  }
}

TEST(Palette, IsEmptyForAnInvisiblePicture) {
  const IndexedPicture indexed = ReduceToPalette({2, 1, {0x7F112233, 0x00445566}, true});
  EXPECT_THAT(indexed.palette, Each(0));
  EXPECT_THAT(indexed.indices, ElementsAre(0, 0));
}

TEST(Png, IsWrittenAsStoredBlocks) {
  // A zlib header, one final stored block with its length 4 and the complement of that, the filter
  // byte, three samples and the Adler-32 checksum, whose sums are 14 and 7.
  const Bytes stream = {0x78, 0x01, 1, 4, 0, 0xFB, 0xFF, 0, 1, 2, 3, 0, 0x0E, 0, 0x07};
  EXPECT_EQ(EncodePng({1, 1, {0xFF010203}}), MakePng({.colour_type = 2, .stream = stream}));
  // 65535 and 65536 bytes of rows, in 63 bytes of frame and 5 for each block.
  EXPECT_EQ(EncodePng(Photo(64, 255, true)).size(), 65535u + 63 + 5);
  EXPECT_EQ(EncodePng(Photo(85, 256)).size(), 65536u + 63 + 10);
}

TEST(Png, ReadsWhatStrictReadersRefuse) {
  const auto read = [](const PngRecipe& recipe) { return Decoded(DecodePng, MakePng(recipe)); };
  // The high byte of a 16-bit sample is the palette index here. Entry 2 has two of its three bytes
  // and reads as black, and the entries past the short tRNS are opaque.
  EXPECT_EQ(read({.width = 3,
                  .depth = 16,
                  .colour_type = 3,
                  .chunks = {{"PLTE", {1, 2, 3, 4, 5, 6, 7, 8}}, {"tRNS", {9}}, {"IHDR", {0}}},
                  .stream = Deflate(Bytes{0, 0, 7, 1, 7, 2, 7})}),
            (Picture{3, 1, {0x09010203, 0xFF040506, 0xFF000000}, true}));

  const Picture black = {1, 1, {0xFF000000}};
  EXPECT_EQ(read({.chunks = {{"tRNS", {0, 0}}, {"IDAT", {}}}}), black);
  EXPECT_EQ(read({.colour_type = 4, .stream = Deflate(Bytes{0, 0, 255})}), black);
  // The signature has 8 bytes, the length and type 8 and the IHDR data 13, so its CRC is at 29; a
  // wrong one is let pass.
  constexpr size_t kHeaderCrc = 29;
  EXPECT_EQ(Decoded(DecodePng, WithU32Le(MakePng({}), kHeaderCrc, 0)), black);
}

TEST(Png, RefusesWithAReason) {
  // IHDR ends at 33, where the length of IDAT stands. PNG numbers are big-endian, so the word
  // written there reads as 0xFFFFFFF8, which would wrap if 12 were added in 32 bits.
  const Bytes sound = MakePng({});
  const Bytes stream = PngRecipe{}.stream;
  const std::string damaged = "the picture data is damaged";
  ExpectRefusals(
      DecodePng,
      {
          {CutTo(sound, 32), "not a PNG file"},
          {WithU32Le(sound, 4, 0), "not a PNG file"},
          {CutTo(sound, sound.size() - 13), "file is cut short"},
          {WithU32Le(sound, 33, 0xF8FFFFFF), "file is cut short"},
          {WithU32Le(sound, 12, 0), "bad picture size"},
          {MakePng({.width = 8193}), "bad picture size"},
          {MakePng({.width = 8192, .stream = Deflate(Bytes(8193))}), "accepted"},
          {MakePng({.interlace = 1}),
           "interlaced PNGs are not supported (save it without interlacing)"},
          {MakePng({.depth = 4, .colour_type = 2}), "unsupported PNG format"},
          {MakePng({.colour_type = 5}), "unsupported PNG format"},
          {MakePng({.depth = 3}), "unsupported PNG format"},
          {CutTo(sound, 33), damaged},
          {MakePng({.stream = Deflate(Bytes{5, 0})}), damaged},
          {MakePng({.stream = Deflate(Bytes{0})}), damaged},
          {MakePng({.stream = Deflate(Bytes{0, 0, 0})}), damaged},
          {MakePng({.stream = CutTo(stream, stream.size() - 1)}), damaged},
          {MakePng({.stream = WithU32Le(stream, stream.size() - 4, 0)}), damaged},
          {MakePng({.width = 8192, .height = 8192, .depth = 16, .colour_type = 6}), damaged},
      });
}

// The pixels of a 32-bit picture of one row.
Picture Read32BitBmp(BmpRecipe recipe, const std::vector<uint32_t>& pixels) {
  recipe.width = pixels.size();
  recipe.pixel_bits = 32;
  recipe.rows.clear();
  for (const uint32_t pixel : pixels) AppendU32Le(recipe.rows, pixel);
  return Decoded(DecodeBmp, MakeBmp(recipe));
}

TEST(Bmp, TakesTheFourthByteForAlphaOnlyWhenItIsUsed) {
  EXPECT_EQ(Read32BitBmp({}, {0x010203, 0x040506}), (Picture{2, 1, {0xFF010203, 0xFF040506}}));
  EXPECT_EQ(Read32BitBmp({}, {0x010203, 0x80040506}),
            (Picture{2, 1, {0x010203, 0x80040506}, true}));
}

TEST(Bmp, FollowsItsMasks) {
  // 0x1FC01 holds red 31 of 31, green 32 of 63, blue 1 of 31 and alpha 1 of 3, which is 0x55. The
  // fourth mask is heeded with a 56-byte header or compression 6.
  const std::vector<uint32_t> masks = {0xF800, 0x07E0, 0x001F, 0x30000};
  EXPECT_THAT(Read32BitBmp({.compression = 3, .table = masks}, {0x1FC01}).pixels,
              ElementsAre(0xFFFF8208));
  EXPECT_THAT(
      Read32BitBmp({.compression = 3, .header_bytes = 56, .table = masks}, {0x1FC01}).pixels,
      ElementsAre(0x55FF8208));
  EXPECT_THAT(Read32BitBmp({.compression = 6, .table = masks}, {0x1FC01}).pixels,
              ElementsAre(0x55FF8208));
  EXPECT_THAT(
      Read32BitBmp({.compression = 3, .table = {0xFFFFFFFF, 0x3FF, 0}}, {0xAB000155}).pixels,
      ElementsAre(0xFFAB55FF));
}

TEST(Bmp, FillsUpAShortPaletteWithBlack) {
  BmpRecipe recipe = {.width = 3, .pixel_bits = 8, .table = {0x11, 0x22}, .rows = {0, 1, 200, 0}};
  const auto read = [&] { return Decoded(DecodeBmp, MakeBmp(recipe)).pixels; };
  EXPECT_THAT(read(), ElementsAre(0xFF000011, 0xFF000022, 0xFF000000));
  recipe.colours_used = 1;
  EXPECT_THAT(read(), ElementsAre(0xFF000011, 0xFF000000, 0xFF000000));
  // Adding the 14 bytes of the file header wraps this to 0 in 32 bits. The true sum lies far
  // outside the file, so no entry is read and black is left.
  recipe.header_bytes = 0xFFFFFFF2;
  EXPECT_THAT(read(), Each(0xFF000000));
}

TEST(Bmp, RefusesWithAReason) {
  const Bytes sound = MakeBmp({});
  ExpectRefusals(
      DecodeBmp,
      {
          {CutTo(sound, 53), "not a BMP file"},
          {WithU32Le(sound, 0, 0), "not a BMP file"},
          {MakeBmp({.header_bytes = 12}), "unsupported BMP (old header)"},
          {MakeBmp({.width = -1}), "bad picture size"},
          {MakeBmp({.width = 8193}), "bad picture size"},
          {MakeBmp({.height = INT_MIN}), "bad picture size"},
          {MakeBmp({.compression = 3, .table = {0}}), "bad BMP"},
          {MakeBmp({.compression = 6, .table = {0, 0}}), "bad BMP"},
          {MakeBmp({.compression = 1}), "compressed BMPs are not supported (save it uncompressed)"},
          {MakeBmp({.pixel_bits = 16}), "only 8, 24 and 32-bit BMPs are supported"},
          {CutTo(sound, 57), "file is cut short"},
          {WithU32Le(sound, 10, 0xFFFFFFFE), "file is cut short"},
      });
}

}  // namespace
}  // namespace texwain
