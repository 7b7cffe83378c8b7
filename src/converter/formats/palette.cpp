#include "converter/formats/palette.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <span>
#include <vector>

namespace texwain {
namespace {

bool NeedsColour(const Picture& picture, Pixel pixel) {
  return !picture.has_alpha || IsMostlyOpaque(pixel);
}

// In ascending order. A bit for each possible colour spares sorting millions of pixels.
std::vector<Pixel> DistinctColours(const Picture& picture) {
  constexpr uint32_t kWordBits = 32;
  std::vector<uint32_t> seen((kColourMask + 1) / kWordBits);
  for (const Pixel pixel : picture.pixels) {
    const Pixel colour = pixel & kColourMask;
    if (NeedsColour(picture, pixel)) seen[colour / kWordBits] |= 1u << colour % kWordBits;
  }
  std::vector<Pixel> colours;
  for (uint32_t word = 0; word < seen.size(); ++word) {
    for (uint32_t bits = seen[word]; bits != 0; bits &= bits - 1) {
      colours.push_back(word * kWordBits + std::countr_zero(bits));
    }
  }
  return colours;
}

// Some of the colours, and the channel in which they lie farthest apart.
struct Box {
  std::span<Pixel> colours;
  int range = 0;
  int channel_shift = 0;
};

Box MeasureBox(std::span<Pixel> colours) {
  constexpr int kRedGreenBlueShifts[] = {16, 8, 0};
  Box box{colours};
  for (const int shift : kRedGreenBlueShifts) {
    uint8_t low = 255;
    uint8_t high = 0;
    for (const Pixel colour : colours) {
      low = std::min<uint8_t>(low, colour >> shift);
      high = std::max<uint8_t>(high, colour >> shift);
    }
    if (high - low > box.range) box = {colours, high - low, shift};
  }
  return box;
}

// Leaves the lower half in the box and returns the upper one. Colours that are equal in the channel
// go by their whole value, so the halves do not depend on how the standard library sorts.
Box SplitBox(Box& box) {
  const std::span<Pixel> colours = box.colours;
  const size_t half = colours.size() / 2;
  const auto rank = [shift = box.channel_shift](Pixel colour) {
    const Pixel channel = colour >> shift & 0xFF;
    return channel << 24 | colour;
  };
  std::ranges::nth_element(colours, colours.begin() + half, {}, rank);
  box = MeasureBox(colours.first(half));
  return MeasureBox(colours.subspan(half));
}

// There are more colours than `count`, all different, so the widest box always holds two or more.
std::vector<Pixel> MedianCut(std::span<Pixel> colours, size_t count) {
  std::vector<Box> boxes = {MeasureBox(colours)};
  while (boxes.size() < count) {
    boxes.push_back(SplitBox(*std::ranges::max_element(boxes, {}, &Box::range)));
  }
  std::vector<Pixel> means;
  for (const Box& box : boxes) {
    MeanColour mean;
    for (const Pixel colour : box.colours) mean.Add(colour);
    means.push_back(mean.WithAlpha(0));
  }
  return means;
}

// The eye is keenest for green, and least keen for blue.
constexpr int Distance(int red, int green, int blue) {
  return 3 * red * red + 4 * green * green + 2 * blue * blue;
}

// Finds the nearest of up to 256 colours, the first of them on a tie, without trying them all. The
// colour cube is cut into cells, and each cell remembers the few that can be nearest to any of its
// points, so the answer is exactly that of a full search.
class NearestColour {
 public:
  explicit NearestColour(std::span<const Pixel> colours) : colours_(colours) {}

  int IndexFor(Pixel pixel) {
    Bytes& candidates = cells_[CellOf(pixel)];
    if (candidates.empty()) candidates = CandidatesAround(pixel);
    // With the index below the distance, one minimum settles both the distance and the tie.
    int best = INT_MAX;
    for (const int index : candidates) {
      const Pixel colour = colours_[index];
      const int distance = Distance(Red(pixel) - Red(colour), Green(pixel) - Green(colour),
                                    Blue(pixel) - Blue(colour));
      best = std::min(best, distance << 8 | index);
    }
    return best & 0xFF;
  }

 private:
  static constexpr int kCellSide = 8;
  static constexpr int kCellsPerSide = 256 / kCellSide;

  // The least and the greatest gap between a value and those of a cell.
  struct Gap {
    int least;
    int greatest;
  };

  static int CellOf(Pixel pixel) {
    return (Red(pixel) / kCellSide * kCellsPerSide + Green(pixel) / kCellSide) * kCellsPerSide +
           Blue(pixel) / kCellSide;
  }

  static Gap ChannelGap(int value, int value_in_cell) {
    const int low = value_in_cell / kCellSide * kCellSide;
    const int high = low + kCellSide - 1;
    return {std::abs(value - std::clamp(value, low, high)), std::max(value - low, high - value)};
  }

  static Gap DistanceToCell(Pixel colour, Pixel in_cell) {
    const Gap red = ChannelGap(Red(colour), Red(in_cell));
    const Gap green = ChannelGap(Green(colour), Green(in_cell));
    const Gap blue = ChannelGap(Blue(colour), Blue(in_cell));
    return {Distance(red.least, green.least, blue.least),
            Distance(red.greatest, green.greatest, blue.greatest)};
  }

  // A colour is out of the running when, at its best, it is farther than another at its worst.
  Bytes CandidatesAround(Pixel pixel) const {
    int bound = INT_MAX;
    for (const Pixel colour : colours_) {
      bound = std::min(bound, DistanceToCell(colour, pixel).greatest);
    }
    Bytes candidates;
    for (size_t index = 0; index < colours_.size(); ++index) {
      if (DistanceToCell(colours_[index], pixel).least <= bound) candidates.push_back(index);
    }
    return candidates;
  }

  std::span<const Pixel> colours_;
  std::vector<Bytes> cells_{kCellsPerSide * kCellsPerSide * kCellsPerSide};
};

}  // namespace

IndexedPicture ReduceToPalette(const Picture& picture) {
  const size_t reserved = picture.has_alpha ? 1 : 0;
  const size_t room = kPaletteSize - reserved;
  std::vector<Pixel> colours = DistinctColours(picture);
  if (colours.size() > room) colours = MedianCut(colours, room);

  IndexedPicture indexed;
  std::ranges::copy(colours, indexed.palette.begin() + reserved);
  indexed.indices.resize(picture.pixels.size());
  NearestColour nearest(colours);
  std::ranges::transform(picture.pixels, indexed.indices.begin(), [&](Pixel pixel) {
    return NeedsColour(picture, pixel) ? reserved + nearest.IndexFor(pixel) : 0;
  });
  return indexed;
}

}  // namespace texwain
