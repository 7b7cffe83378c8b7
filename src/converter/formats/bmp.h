// Reads uncompressed Windows bitmaps of 8, 24 or 32 bits a pixel, which players may bring in place
// of PNGs. Nothing writes them: the game's own BMP files are only ever copied.
#pragma once

#include <string>

#include "converter/base/bytes.h"
#include "converter/formats/picture.h"

namespace texwain {

bool DecodeBmp(ByteView file, Picture& picture, std::string& error);

}  // namespace texwain
