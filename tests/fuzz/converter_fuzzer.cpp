// Gives the same bytes to every reader of the converter, and takes whatever one of them accepts the
// rest of the way: through the pixel work and the writers, and back through the readers.
#include <cstdlib>
#include <numeric>

#include "converter/base/paths.h"
#include "converter/fixtures.h"
#include "converter/formats/bmp.h"
#include "converter/formats/manifest.h"
#include "converter/formats/png.h"
#include "converter/see_through.h"

namespace texwain {
namespace {

// Larger pictures take longer, and reach no other code.
constexpr size_t kMaxPixelsConverted = 2048;
// Under the instruments a palette costs as much as a hundred other runs, so few pictures get one.
constexpr uint32_t kPaletteOdds = 251;

void Require(bool condition) {
  if (!condition) std::abort();
}

void ConvertBothWays(Picture picture, RsbFormat format, const ColourKey& key) {
  if (picture.pixels.size() > kMaxPixelsConverted) return;
  format.paletted = std::reduce(picture.pixels.begin(), picture.pixels.end()) % kPaletteOdds == 0;
  Picture read_back;
  RsbFormat format_read;
  std::string error;

  if (!picture.has_alpha) MaskKeyColour(picture, key);
  Require(DecodePng(EncodePng(picture), read_back, error) && read_back.pixels == picture.pixels);

  if (format.alpha_bits > 0) {
    BleedColours(picture);
  } else {
    RestoreKeyColour(picture, key, picture.width % 2 == 0);
  }
  Require(DecodeRsb(EncodeRsb(picture, format), read_back, format_read, error) &&
          format_read == format);
}

void ReadAsPicture(ByteView file) {
  Picture picture;
  RsbFormat format = kPlain565;
  std::string error;
  if (DecodePng(file, picture, error) || DecodeBmp(file, picture, error) ||
      DecodeRsb(file, picture, format, error)) {
    Require(picture.pixels.size() == size_t{1} * picture.width * picture.height);
    ConvertBothWays(picture, format, kMagentaKey);
  } else {
    Require(!error.empty());
  }
}

// A changed byte in a PNG's picture data never gets past its Adler-32. So all that follows the type
// "IDAT" is also tried as the bare rows, put into a sound stream.
void ReadAsPngWithBareRows(ByteView file) {
  const size_t type = AsText(file).find("IDAT", kPngSignature.size() + 4);
  if (!AsText(file).starts_with(kPngSignature) || type == std::string_view::npos) return;
  Bytes mended(file.begin(), file.begin() + type - 4);
  AppendPngChunk(mended, "IDAT", Deflate(file.subspan(type + 4)));
  ReadAsPicture(mended);
}

void ReadAsText(std::string_view text) {
  ColourKeys keys;
  Require(ParseMaterialFile(text, keys) >= static_cast<int>(keys.size()));

  const Manifest manifest = {.entries = ParseManifest(text)};
  if (manifest.entries.empty()) return;
  FormatManifest(manifest);
  const std::optional<OriginalTexture> texture = ParseManifestValue(manifest.entries.front().value);
  if (!texture) return;
  // Windows would stop reading at a zero byte, and so see another name than the one checked.
  Require(texture->name.find('\0') == std::string::npos);
  Require(!IsPlainFileName(texture->name) || ParentFolder("folder\\" + texture->name) == "folder");
  ConvertBothWays(Fence(8), texture->format, texture->key.value_or(kMagentaKey));
}

}  // namespace
}  // namespace texwain

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const texwain::ByteView input(data, size);
  texwain::ReadAsPicture(input);
  texwain::ReadAsPngWithBareRows(input);
  texwain::ReadAsText(texwain::AsText(input));
  return 0;
}
