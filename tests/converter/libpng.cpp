/*
 * Writes and reads PNG files in memory through libpng. Callbacks stand in for file access: one
 * appends to a byte vector, the other takes bytes off the front of a view. No setjmp point is set,
 * so a libpng error ends the process instead of returning to the caller.
 */
#include "converter/libpng.h"

#include <algorithm>

namespace texwain {
namespace {

void WriteToBytes(png_structp png, png_bytep data, size_t count) {
  Append(*static_cast<Bytes*>(png_get_io_ptr(png)), {data, count});
}

void ReadFromView(png_structp png, png_bytep data, size_t count) {
  ByteView& rest = *static_cast<ByteView*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below never runs past the view.
  if (count > rest.size()) png_error(png, "the file is cut short");
  std::ranges::copy(rest.first(count), data);
  rest = rest.subspan(count);
}

}  // namespace

Bytes EncodeWithLibpng(int width, int height, const PngForm& form, ByteView samples) {
  Bytes file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &file, WriteToBytes, nullptr);
  png_set_IHDR(png, info, width, height, form.depth, form.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_DEFAULT, form.filters);
  // The front of samples doubles as palette and transparency, so it must hold three bytes per
  // colour even for a tiny picture. Depth 8 takes 768 bytes for 256 colours, and the first 128
  // again as alpha values.
  if (form.colour_type == PNG_COLOR_TYPE_PALETTE) {
    const int colours = 1 << form.depth;
    png_set_PLTE(png, info, reinterpret_cast<const png_color*>(samples.data()), colours);
    png_set_tRNS(png, info, samples.data(), colours / 2, nullptr);
  }
  png_write_info(png, info);
  // Rows lie packed without filter bytes: five pixels of 4 bits take 3 bytes.
  const size_t row_bytes = png_get_rowbytes(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, &samples[y * row_bytes]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return file;
}

Picture DecodeWithLibpng(ByteView file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &file, ReadFromView);
  // Makes libpng treat benign errors as real ones, not as warnings.
  png_set_benign_errors(png, false);
  png_read_info(png, info);
  Picture picture;
  picture.width = png_get_image_width(png, info);
  picture.height = png_get_image_height(png, info);
  // Taken from the file's own header and tRNS chunk, since the filler below gives every pixel an
  // alpha byte.
  picture.has_alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) ||
                      png_get_valid(png, info, PNG_INFO_tRNS);
  // These steps bring every colour type to four 8-bit samples in the order blue, green, red,
  // alpha, which is a Pixel's layout in little-endian memory. The filler applies only where the
  // file brings no alpha.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, kOpaque, PNG_FILLER_AFTER);
  picture.pixels.resize(picture.width * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    png_read_row(png, reinterpret_cast<png_bytep>(&picture.pixels[y * picture.width]), nullptr);
  }
  // Reads on through IEND, so damage after the last row is noticed too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}

}  // namespace texwain
