// The reader goes down the picture one row at a time: inflate it, undo its filter, bring its
// samples to eight bits, make its pixels. Beside the file and the picture it holds only two rows,
// which keeps it in the processor's cache and leaves a 32-bit process room for large pictures.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <vector>

#include "converter/formats/png.h"

namespace texwain {
namespace {

constexpr size_t kHeaderBytes = 13;
// Four samples of 16 bits. It is also the padding before each row, so that UndoFilter can look one
// pixel to the left of any row's start.
constexpr size_t kMaxPixelBytes = 8;
// No deflate stream yields more bytes than this for each of its own.
constexpr uint64_t kMaxDeflateRatio = 1032;

struct Form {
  PngColourType colour_type;
  int samples;
  int least_depth;
};
constexpr Form kForms[] = {
    {PngColourType::Grey, 1, 1},      {PngColourType::Rgb, 3, 8},  {PngColourType::Palette, 1, 1},
    {PngColourType::GreyAlpha, 2, 8}, {PngColourType::Rgba, 4, 8},
};
constexpr int kDepths[] = {1, 2, 4, 8, 16};

struct Header {
  // Stays 0 when the file has no IHDR chunk, and IsTextureSize then refuses the picture.
  uint32_t width = 0;
  uint32_t height = 0;
  int depth = 0;
  PngColourType colour_type = {};
  bool interlaced = false;
};

// What the chunks say. The views point into the file.
struct Chunks {
  Header header;
  ByteView palette;
  ByteView transparency;
  // The data of the IDAT chunks in file order. Together they form one zlib stream, which may be
  // divided at any byte.
  std::vector<ByteView> stream;
};

Header ReadHeader(ByteView data) {
  return {.width = ReadU32Be(data, 0),
          .height = ReadU32Be(data, 4),
          .depth = data[8],
          .colour_type = PngColourType{data[9]},
          .interlaced = data[12] != 0};
}

// False when a chunk runs past the end.
bool ReadChunks(ByteView rest, Chunks& chunks) {
  while (rest.size() >= kPngChunkFrameBytes) {
    const uint32_t length = ReadU32Be(rest, 0);
    // The subtraction cannot wrap, as the loop has made sure of 12 bytes. Adding 12 to a length
    // near 2^32 could.
    if (length > rest.size() - kPngChunkFrameBytes) return false;
    const std::string_view type = AsText(rest.subspan(4, 4));
    const ByteView data = rest.subspan(8, length);
    // Anything after IEND is ignored. A file without one ends when fewer than 12 bytes are left.
    if (type == "IEND") break;
    if (type == "IHDR" && length >= kHeaderBytes) chunks.header = ReadHeader(data);
    if (type == "PLTE") chunks.palette = data;
    if (type == "tRNS") chunks.transparency = data;
    if (type == "IDAT") chunks.stream.push_back(data);
    rest = rest.subspan(kPngChunkFrameBytes + length);
  }
  return true;
}

// 0 for a colour type and depth that do not go together.
int SamplesPerPixel(const Header& header) {
  const Form* form = std::ranges::find(kForms, header.colour_type, &Form::colour_type);
  // Rgb at depth 4 fails on the least depth, and Grey at depth 3 because no such depth is listed.
  const bool accepted = form != std::end(kForms) && header.depth >= form->least_depth &&
                        std::ranges::count(kDepths, header.depth) > 0;
  return accepted ? form->samples : 0;
}

// Reads a zlib stream that lies in pieces.
class Inflater {
 public:
  explicit Inflater(std::span<const ByteView> pieces) : pieces_(pieces) {
    if (inflateInit(&stream_) != Z_OK) throw std::bad_alloc();
  }
  // A copy would share zlib's internal state, and both destructors would free it.
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() { inflateEnd(&stream_); }

  // To be asked before the first Read, which drops pieces as it uses them. With 1000 stored bytes
  // the limit is 1,032,000, so a tiny file that claims a huge picture is refused before memory is
  // reserved for it.
  bool CanYield(uint64_t count) const {
    uint64_t stored = 0;
    for (const ByteView piece : pieces_) stored += piece.size();
    return count <= stored * kMaxDeflateRatio;
  }

  bool Read(uint8_t* out, size_t count) {
    stream_.next_out = out;
    stream_.avail_out = count;
    // Ends with the output full, or with a status other than Z_OK: the end of the stream, damage,
    // or no input left. The status is kept, so later reads fail too.
    while (stream_.avail_out > 0 && status_ == Z_OK) {
      // A loop rather than a single step, because a chunk may be empty.
      for (; stream_.avail_in == 0 && !pieces_.empty(); pieces_ = pieces_.subspan(1)) {
        stream_.next_in = pieces_.front().data();
        stream_.avail_in = pieces_.front().size();
      }
      status_ = inflate(&stream_, Z_NO_FLUSH);
    }
    return stream_.avail_out == 0;
  }

  // Whether the stream holds nothing more than was read, and its checksum is right.
  bool EndsHere() { return !Read(&surplus_, 1) && status_ == Z_STREAM_END; }

 private:
  std::span<const ByteView> pieces_;
  z_stream stream_ = {};
  int status_ = Z_OK;
  uint8_t surplus_ = 0;
};

// Whichever of the three is nearest to left + above - corner.
int PaethPredictor(int left, int above, int corner) {
  // With p = left + above - corner, the gap from p to left is |above - corner|. For 10, 20 and 12,
  // p is 18 and the gaps are 8, 2 and 6, so above is chosen. Ties go to left, then above, then
  // corner; the encoder used the same order, and any other would give wrong bytes.
  const int to_left = std::abs(above - corner);
  const int to_above = std::abs(left - corner);
  const int to_corner = std::abs(left + above - 2 * corner);
  const int nearer = to_above < to_left ? above : left;
  return to_corner < std::min(to_left, to_above) ? corner : nearer;
}

// Both rows have zeros before their start, which stand for the pixel left of the first.
bool UndoFilter(PngFilter filter, uint8_t* row, const uint8_t* above, int size, int pixel_bytes) {
  const uint8_t* left = row - pixel_bytes;
  const uint8_t* corner = above - pixel_bytes;
  const auto add = [&](auto prediction) {
    // Runs from left to right, since left[i] must already be unfiltered when it is used. The sum
    // keeps its low eight bits, as the filters count modulo 256: 200 + 100 gives 44.
    for (int i = 0; i < size; ++i) row[i] += prediction(i);
    return true;
  };
  switch (filter) {
    case PngFilter::None: return true;
    case PngFilter::Sub: return add([&](int i) { return left[i]; });
    case PngFilter::Up: return add([&](int i) { return above[i]; });
    // The sum is an int, so it does not wrap before it is halved: 200 and 100 give 150.
    case PngFilter::Average: return add([&](int i) { return (left[i] + above[i]) / 2; });
    case PngFilter::Paeth:
      return add([&](int i) { return PaethPredictor(left[i], above[i], corner[i]); });
  }
  // Reached by filter bytes above 4, which the cast to PngFilter lets through.
  return false;
}

// A row's sample of that number, in eight bits. A palette index keeps its value.
uint8_t PngSample(const Header& header, const uint8_t* row, size_t index) {
  // Samples of 16 bits have their high byte first, so this takes the high byte and drops the low
  // one.
  if (header.depth >= 8) return row[index * (header.depth / 8)];
  const size_t bit = index * header.depth;
  const int highest = (1 << header.depth) - 1;
  // Samples fill a byte from its highest bit down. At depth 2, sample 5 starts at bit 10: byte 1,
  // shifted by 8 - 2 - 2 = 4. A grey value of 2 then becomes 2 * 255 / 3 = 170.
  const int value = row[bit / 8] >> (8 - header.depth - bit % 8) & highest;
  return header.colour_type == PngColourType::Palette ? value : value * 255 / highest;
}

// Turns unfiltered rows into pixels.
class RowConverter {
 public:
  RowConverter(const Chunks& chunks, int samples_per_pixel)
      : header_(chunks.header), samples_(header_.width * samples_per_pixel) {
    const ByteView rgb = chunks.palette;
    // Fills all 256 entries, so an index beyond the file's palette gives black instead of reading
    // out of bounds.
    for (size_t i = 0; i < palette_.size(); ++i) {
      const Pixel colour =
          3 * i + 2 < rgb.size() ? MakePixel(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]) : 0;
      const int alpha = i < chunks.transparency.size() ? chunks.transparency[i] : kOpaque;
      palette_[i] = WithAlpha(colour, alpha);
    }
  }

  void Convert(const uint8_t* row, std::span<Pixel> pixels) {
    const uint8_t* s = EightBitSamples(row);
    // next_pixel reads through s by reference, so each call sees the sample that the previous turn
    // moved on to.
    const auto fill = [&](int samples_per_pixel, auto next_pixel) {
      for (Pixel& pixel : pixels) {
        pixel = next_pixel();
        s += samples_per_pixel;
      }
    };
    switch (header_.colour_type) {
      case PngColourType::Palette: return fill(1, [&] { return palette_[s[0]]; });
      case PngColourType::Grey: return fill(1, [&] { return MakePixel(s[0], s[0], s[0]); });
      case PngColourType::GreyAlpha:
        return fill(2, [&] { return MakePixel(s[0], s[0], s[0], s[1]); });
      case PngColourType::Rgb: return fill(3, [&] { return MakePixel(s[0], s[1], s[2]); });
      case PngColourType::Rgba: return fill(4, [&] { return MakePixel(s[0], s[1], s[2], s[3]); });
    }
  }

 private:
  const uint8_t* EightBitSamples(const uint8_t* row) {
    // At other depths the result lies in samples_, which the next row overwrites. The row itself
    // stays as it is, because the next row's filter needs its original bytes.
    if (header_.depth == 8) return row;
    for (size_t i = 0; i < samples_.size(); ++i) samples_[i] = PngSample(header_, row, i);
    return samples_.data();
  }

  // Has to stay ahead of samples_, whose size the constructor works out from it.
  Header header_;
  Bytes samples_;
  std::array<Pixel, 256> palette_;
};

bool ReadPixels(const Chunks& chunks, int samples_per_pixel, std::vector<Pixel>& pixels) {
  const Header& header = chunks.header;
  const int pixel_bits = samples_per_pixel * header.depth;
  // Filters work on whole bytes, so pixels smaller than a byte still look one byte back.
  const int pixel_bytes = std::max(pixel_bits / 8, 1);
  // Rounded up to whole bytes: five pixels of one bit take (5 + 7) / 8 = 1.
  const int row_bytes = (header.width * pixel_bits + 7) / 8;

  Inflater inflater(chunks.stream);
  // The extra byte in each row is its filter number.
  if (!inflater.CanYield(uint64_t{header.height} * (1 + row_bytes))) return false;
  pixels.clear();
  pixels.reserve(header.width * header.height);

  RowConverter converter(chunks, samples_per_pixel);
  // Padding, a row, padding, a row. The zeros also stand in for the row above the first one.
  Bytes padded_rows(2 * (kMaxPixelBytes + row_bytes));
  uint8_t* row = padded_rows.data() + kMaxPixelBytes;
  uint8_t* above = row + row_bytes + kMaxPixelBytes;
  // Swapping the pointers makes the finished row the next one's row above, without a copy.
  for (uint32_t y = 0; y < header.height; ++y, std::swap(row, above)) {
    uint8_t filter = 0;
    if (!inflater.Read(&filter, 1) || !inflater.Read(row, row_bytes) ||
        !UndoFilter(PngFilter{filter}, row, above, row_bytes, pixel_bytes)) {
      return false;
    }
    pixels.resize(pixels.size() + header.width);
    converter.Convert(row, std::span(pixels).last(header.width));
  }
  // Filling the last row is not enough: zlib compares the checksum only when it reaches the end of
  // the stream.
  return inflater.EndsHere();
}

}  // namespace

bool DecodePng(ByteView file, Picture& picture, std::string& error) {
  if (file.size() < kPngSignature.size() + kPngChunkFrameBytes + kHeaderBytes ||
      !AsText(file).starts_with(kPngSignature)) {
    return Refuse(error, "not a PNG file");
  }
  Chunks chunks;
  if (!ReadChunks(file.subspan(kPngSignature.size()), chunks)) {
    return Refuse(error, "file is cut short");
  }
  const Header& header = chunks.header;
  // Comes before ReadPixels, whose 32-bit arithmetic on row and picture sizes counts on sides of
  // at most 8192.
  if (!IsTextureSize(header.width, header.height)) {
    return Refuse(error, "bad picture size");
  }
  if (header.interlaced) {
    return Refuse(error, "interlaced PNGs are not supported (save it without interlacing)");
  }
  const int samples_per_pixel = SamplesPerPixel(header);
  if (samples_per_pixel == 0) return Refuse(error, "unsupported PNG format");
  // After a failure the picture may hold some new rows beside its old width and height, so callers
  // can use it only when this function returns true.
  if (!ReadPixels(chunks, samples_per_pixel, picture.pixels)) {
    return Refuse(error, "the picture data is damaged");
  }
  picture.width = header.width;
  picture.height = header.height;
  picture.has_alpha = !IsAllOpaque(picture.pixels);
  return true;
}

}  // namespace texwain
