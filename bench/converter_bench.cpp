// The converter's two heavy jobs, on a picture as large as upscalers make them: reducing it to a
// palette, against ImageMagick, and decoding its PNG, against libpng.
#include <stdexcept>

#include "converter/fixtures.h"
#include "converter/formats/png.h"
#include "converter/libpng.h"
#include "measure.h"
#include "support/program.h"
#include "support/scratch.h"

namespace texwain {
namespace {

constexpr int kSide = 4096;

// Filtered and compressed, as an editor would save it.
Bytes PhotoAsPng() {
  Bytes samples;
  for (const Pixel pixel : Photo(kSide, kSide).pixels) {
    for (const int sample : {Red(pixel), Green(pixel), Blue(pixel)}) samples.push_back(sample);
  }
  return EncodeWithLibpng(kSide, kSide, {}, samples);
}

Picture Decode(ByteView png) {
  Picture picture;
  std::string error;
  if (!DecodePng(png, picture, error)) throw std::runtime_error(error);
  return picture;
}

void MeasureDecoding(ByteView png) {
  if (Decode(png) != DecodeWithLibpng(png)) throw std::runtime_error("the decoders disagree");
  PrintRow("Decoding a 4096 x 4096 PNG, against libpng", Seconds([&] { Decode(png); }),
           Seconds([&] { DecodeWithLibpng(png); }), "s", 1.25);
}

// Both go from file to file, and ImageMagick is given an output that needs no compressing.
void MeasurePalette(ByteView png) {
  const ScratchFolder folder;
  WriteBytes(folder / "photo.png", png);
  const auto ours = [&] {
    const Picture picture = Decode(ReadBytes(folder / "photo.png"));
    WriteBytes(folder / "photo.rsb", EncodeRsb(picture, kPaletted565));
  };
  const auto theirs = [&] {
    const ProgramResult result =
        RunProgram({IMAGEMAGICK_CONVERT, "-limit", "thread", "1", "photo.png", "+dither", "-colors",
                    "256", "-compress", "none", "BMP3:photo.bmp"},
                   folder.Path());
    if (result.exit_code != 0) throw std::runtime_error(result.output);
  };
  PrintRow("That PNG to a paletted RSB, against ImageMagick's 256 colours", Seconds(ours),
           Seconds(theirs), "s", 1);
}

}  // namespace
}  // namespace texwain

int main() try {
  const texwain::Bytes png = texwain::PhotoAsPng();
  texwain::MeasureDecoding(png);
  texwain::MeasurePalette(png);
} catch (const std::exception& failure) {
  std::fprintf(stderr, "%s\n", failure.what());
  return 1;
}
