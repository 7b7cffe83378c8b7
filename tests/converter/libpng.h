// libpng, as a second opinion on PNG files. It ends the process on a file that it finds faulty.
#pragma once

#include <png.h>

#include "converter/base/bytes.h"
#include "converter/formats/picture.h"

namespace texwain {

struct PngForm {
  int colour_type = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  int filters = PNG_ALL_FILTERS;
};

// Makes the rows from the start of `samples`, and a palette and its alpha from there too.
Bytes EncodeWithLibpng(int width, int height, const PngForm& form, ByteView samples);

Picture DecodeWithLibpng(ByteView file);

}  // namespace texwain
