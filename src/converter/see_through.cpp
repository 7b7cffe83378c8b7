#include "converter/see_through.h"

#include <algorithm>
#include <string_view>

#include "converter/base/bytes.h"
#include "converter/formats/rsb.h"

namespace texwain {
namespace {

constexpr int kMaxInvisibleAlpha = 31;
constexpr int kMaxBleedDepth = 64;
constexpr int kKeyTolerance = 4;

constexpr RsbFormat k565;

// Calls visit(index) for those of a pixel's eight neighbours that lie in the picture.
void ForEachNeighbour(const Picture& picture, int index, auto visit) {
  const int x = index % picture.width;
  const int y = index / picture.width;
  const int right = std::min(x + 1, picture.width - 1);
  const int bottom = std::min(y + 1, picture.height - 1);
  for (int row = std::max(y - 1, 0); row <= bottom; ++row) {
    for (int column = std::max(x - 1, 0); column <= right; ++column) {
      if (row != y || column != x) visit(row * picture.width + column);
    }
  }
}

// Calls visit(index) for the bytes that have this value, and hurries past all others.
void ForEachEqual(const Bytes& bytes, uint8_t value, auto visit) {
  const std::string_view text = AsText(bytes);
  for (size_t i = text.find(value); i != std::string_view::npos; i = text.find(value, i + 1)) {
    visit(i);
  }
}

// For each pixel, the number of its ring: how many steps it is from the nearest visible pixel.
// Filling one ring finds the next, so no pass looks at the colours of the whole picture.
constexpr uint8_t kVisible = 0;
constexpr uint8_t kNotReached = 0xFF;

Bytes FindFirstRing(const Picture& picture) {
  Bytes rings(picture.pixels.size());
  std::ranges::transform(picture.pixels, rings.begin(), [](Pixel pixel) {
    return Alpha(pixel) > kMaxInvisibleAlpha ? kVisible : kNotReached;
  });
  ForEachEqual(rings, kNotReached, [&](int index) {
    ForEachNeighbour(picture, index, [&](int neighbour) {
      if (rings[neighbour] == kVisible) rings[index] = 1;
    });
  });
  return rings;
}

// False when the ring is empty.
bool FillRing(Picture& picture, Bytes& rings, int ring) {
  bool filled_any = false;
  ForEachEqual(rings, ring, [&](int index) {
    MeanColour mean;
    ForEachNeighbour(picture, index, [&](int neighbour) {
      if (rings[neighbour] < ring) mean.Add(picture.pixels[neighbour]);
      if (rings[neighbour] == kNotReached) rings[neighbour] = ring + 1;
    });
    picture.pixels[index] = mean.WithAlpha(Alpha(picture.pixels[index]));
    filled_any = true;
  });
  return filled_any;
}

// A key is cut down to 565, whereas the RSB writer rounds.
uint32_t TruncateTo565(int red, int green, int blue) {
  return (red >> 3 << 11 | green >> 2 << 5 | blue >> 3) & 0xFFFF;
}

uint32_t KeyAs565(const ColourKey& key) { return TruncateTo565(key.red, key.green, key.blue); }

bool RoundsToKey(Pixel pixel, const ColourKey& key) {
  return PackPixel(pixel, k565) == KeyAs565(key);
}

bool IsNearKey(Pixel pixel, const ColourKey& key) {
  const auto is_near = [](int value, int wanted) {
    return wanted >= value - kKeyTolerance && wanted <= value + kKeyTolerance;
  };
  return is_near(Red(pixel), key.red) && is_near(Green(pixel), key.green) &&
         is_near(Blue(pixel), key.blue);
}

// One byte for each pixel, 1 where it is see-through.
Bytes MarkSeeThrough(const Picture& picture, const ColourKey& key, bool resized) {
  Bytes marks(picture.pixels.size());
  std::ranges::transform(picture.pixels, marks.begin(), [&](Pixel pixel) {
    if (picture.has_alpha) return !IsMostlyOpaque(pixel);
    return resized ? IsNearKey(pixel, key) : RoundsToKey(pixel, key);
  });
  return marks;
}

Bytes DropSpecks(const Picture& picture, const Bytes& see_through) {
  Bytes cleaned = see_through;
  ForEachEqual(see_through, false, [&](int index) {
    int visible = 0;
    ForEachNeighbour(picture, index, [&](int neighbour) { visible += !see_through[neighbour]; });
    cleaned[index] = visible <= 1;
  });
  return cleaned;
}

// One step of blue is the change that the eye notices least.
Pixel StepAwayInBlue(Pixel pixel) {
  const uint32_t step = NarrowChannel(Blue(pixel), k565.blue_bits);
  const bool is_highest = step == NarrowChannel(255, k565.blue_bits);
  return MakePixel(Red(pixel), Green(pixel),
                   WidenChannel(is_highest ? step - 1 : step + 1, k565.blue_bits));
}

}  // namespace

void BleedColours(Picture& picture) {
  Bytes rings = FindFirstRing(picture);
  for (int ring = 1; ring <= kMaxBleedDepth; ++ring) {
    if (!FillRing(picture, rings, ring)) break;
  }
}

void MaskKeyColour(Picture& picture, const ColourKey& key) {
  const uint32_t key_565 = KeyAs565(key);
  bool masked_any = false;
  for (Pixel& pixel : picture.pixels) {
    if (TruncateTo565(Red(pixel), Green(pixel), Blue(pixel)) != key_565) continue;
    pixel = WithAlpha(pixel, 0);
    masked_any = true;
  }
  if (!masked_any) return;
  picture.has_alpha = true;
  BleedColours(picture);
}

int RestoreKeyColour(Picture& picture, const ColourKey& key, bool resized) {
  Bytes see_through = MarkSeeThrough(picture, key, resized);
  if (resized) see_through = DropSpecks(picture, see_through);

  const Pixel key_colour = PixelUnpacker(MasksOf(k565))(KeyAs565(key));
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    Pixel& pixel = picture.pixels[i];
    if (see_through[i]) {
      pixel = key_colour;
    } else {
      pixel = RoundsToKey(pixel, key) ? StepAwayInBlue(pixel) : WithAlpha(pixel, kOpaque);
    }
  }
  picture.has_alpha = false;
  return std::ranges::count(see_through, 1);
}

}  // namespace texwain
