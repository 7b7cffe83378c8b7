// PNG, the form in which players edit textures. The writer makes the plainest file there is: 8-bit
// RGB or RGBA, unfiltered and not compressed. The reader takes whatever an editor or an upscaler
// makes of that, except interlaced pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "converter/base/bytes.h"
#include "converter/formats/picture.h"

namespace texwain {

inline constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
// The length and the type before a chunk's data, and the CRC after it.
inline constexpr size_t kPngChunkFrameBytes = 12;

enum class PngColourType : uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };
enum class PngFilter : uint8_t { None, Sub, Up, Average, Paeth };

void AppendPngChunk(Bytes& file, std::string_view type, ByteView data);
Bytes EncodePng(const Picture& picture);

// Passes over the chunks' CRCs; the picture data has a checksum of its own, which is checked.
bool DecodePng(ByteView file, Picture& picture, std::string& error);

}  // namespace texwain
