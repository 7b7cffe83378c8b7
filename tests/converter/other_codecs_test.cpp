// Our PNG and BMP code against other people's: libpng and ImageMagick.
#include <gtest/gtest.h>

#include "converter/decoded.h"
#include "converter/fixtures.h"
#include "converter/formats/bmp.h"
#include "converter/formats/png.h"
#include "converter/libpng.h"
#include "support/program.h"
#include "support/scratch.h"

namespace texwain {
namespace {

// Compares decoded pictures and not file bytes, since two encoders may pack the same picture
// differently. For PNG, libpng reads what we wrote, or both sides read what libpng wrote from
// random samples. For BMP, ImageMagick either writes the file or is handed a made one, and its
// view of the pixels comes back as a PNG that libpng decodes, so our PNG reader has no part in
// that verdict.
TEST(Libpng, ReadsOurPngs) {
  // The rows of the last two fill one stored block exactly, and overfill it by a byte.
  for (const Picture& picture : {Photo(1, 1), Photo(1, 1, true), Photo(300, 200),
                                 Photo(301, 199, true), Photo(64, 255, true), Photo(85, 256)}) {
    EXPECT_EQ(DecodeWithLibpng(EncodePng(picture)), picture);
  }
}

TEST(Libpng, WritesNoFormThatWeReadDifferently) {
  const std::pair<int, std::vector<int>> forms[] = {
      {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
      {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},    {PNG_COLOR_TYPE_RGB, {8, 16}},
      {PNG_COLOR_TYPE_RGBA, {8, 16}},
  };
  // Rows that end inside a byte, and enough of them that the deeper forms need several IDAT chunks.
  constexpr int kWidth = 67;
  constexpr int kHeight = 50;
  // Eight bytes for each pixel is what the deepest form, RGBA at 16 bits, takes; the shallower
  // ones use the beginning of the same bytes.
  const Bytes samples = RandomBytes(8 * kWidth * kHeight);
  for (const auto& [colour_type, depths] : forms) {
    for (const int depth : depths) {
      for (const int filters : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                PNG_FILTER_PAETH, PNG_ALL_FILTERS}) {
        const Bytes file =
            EncodeWithLibpng(kWidth, kHeight, {colour_type, depth, filters}, samples);
        EXPECT_EQ(Decoded(DecodePng, file), DecodeWithLibpng(file))
            << "colour type " << colour_type << ", depth " << depth << ", filters " << filters;
      }
    }
  }
}

// Each call works in a folder of its own. The input has no extension, so ImageMagick tells its
// form from the content, while the prefix on `out` chooses the form written.
Bytes Magick(ByteView input, std::vector<std::string> options, const std::string& output_form) {
  const ScratchFolder folder;
  WriteBytes(folder / "in", input);
  options.insert(options.begin(), {IMAGEMAGICK_CONVERT, "in"});
  options.push_back(output_form + ":out");
  const ProgramResult result = RunProgram(options, folder.Path());
  EXPECT_EQ(result.exit_code, 0) << result.output;
  return ReadBytes(folder / "out");
}

void ExpectSamePixelsAsImageMagick(const Bytes& bmp, const std::vector<std::string>& options = {}) {
  // PNG32 carries alpha even for an opaque picture, so `has_alpha` may differ and the pixels alone
  // are compared.
  EXPECT_EQ(Decoded(DecodeBmp, bmp).pixels, DecodeWithLibpng(Magick(bmp, options, "PNG32")).pixels);
}

TEST(ImageMagick, WritesNoBmpThatWeReadDifferently) {
  const struct {
    std::string form;
    std::vector<std::string> options;
    bool has_alpha;
    uint32_t pixel_bits, compression;
  } cases[] = {
      {"BMP3", {"-colors", "200", "-compress", "none"}, false, 8, 0},
      {"BMP", {"-colors", "200", "-compress", "none"}, false, 8, 0},
      {"BMP3", {}, false, 24, 0},
      {"BMP", {}, false, 24, 0},
      {"BMP3", {"-define", "bmp3:alpha=true"}, true, 32, 0},
      {"BMP", {}, true, 32, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form + ", " + std::to_string(c.pixel_bits) + " bits");
    const Picture picture = Photo(37, 21, c.has_alpha);
    const Bytes bmp = Magick(EncodePng(picture), c.options, c.form);
    // These are the bit count and compression fields of the BMP header. Without the check, an
    // ImageMagick that chose another form would leave the one under test untried.
    ASSERT_EQ(ReadU16Le(bmp, 28), c.pixel_bits);
    ASSERT_EQ(ReadU32Le(bmp, 30), c.compression);
    ExpectSamePixelsAsImageMagick(bmp);
    // Cutting to 200 colours changes the 8-bit pictures, so just the deeper ones must equal the
    // original.
    EXPECT_TRUE(c.pixel_bits == 8 || Decoded(DecodeBmp, bmp) == picture);
  }
}

TEST(ImageMagick, AgreesOnBmpFormsThatItDoesNotWrite) {
  const Bytes rows = RandomBytes(5 * 3 * 4);
  ExpectSamePixelsAsImageMagick(MakeBmp({.width = 5, .height = -3, .rows = rows}));
  // ImageMagick makes up an alpha mask for a file that has none.
  ExpectSamePixelsAsImageMagick(MakeBmp({.width = 5,
                                         .height = 3,
                                         .pixel_bits = 32,
                                         .compression = 3,
                                         .table = {0xFF00, 0xFF0000, 0xFF000000},
                                         .rows = rows}),
                                {"-alpha", "opaque"});
}

}  // namespace
}  // namespace texwain
