// Bleeding, and the way from a key colour to alpha and back.
#include "converter/see_through.h"

#include <gmock/gmock.h>

#include <climits>

#include "converter/decoded.h"
#include "converter/fixtures.h"

namespace texwain {
namespace {

using testing::ElementsAre;

TEST(Bleed, FillsEachRingWithTheMeanOfTheRingsBefore) {
  // Alpha 0x20 is enough to give colour, while 0x1F is filled like an invisible pixel and keeps
  // its alpha. The second column takes the mean of 0A0000 and 150003, rounded down: red (10 + 21)
  // / 2 = 15, blue 3 / 2 = 1. It ignores the third column, which is filled in the same ring.
  Picture picture = {4,
                     2,
                     {0xFF0A0000, 0x1FFFFFFF, 0, 0,  //
                      0x20150003, 0x00FFFFFF, 0, 0xFF006400}};
  BleedColours(picture);
  EXPECT_THAT(picture.pixels, ElementsAre(0xFF0A0000, 0x1F0F0001, 0x006400, 0x006400,  //
                                          0x20150003, 0x000F0001, 0x006400, 0xFF006400));

  // The outer gaps copy their neighbours in the first ring; the middle one follows in the second
  // with (16 + 33) / 2 = 24, or 0x18.
  Picture row = {5, 1, {0xFF000010, 0, 0, 0, 0xFF000021}};
  BleedColours(row);
  EXPECT_THAT(row.pixels, ElementsAre(0xFF000010, 0x10, 0x18, 0x21, 0xFF000021));
}

TEST(Bleed, ReachesSixtyFourPixelsFromWhatIsVisible) {
  const Picture invisible = {1, 70, std::vector<Pixel>(70, 0x111111)};
  Picture picture = invisible;
  BleedColours(picture);
  EXPECT_EQ(picture, invisible);

  picture.pixels[0] = 0xFF222222;
  BleedColours(picture);
  EXPECT_EQ(picture.pixels[64], 0x222222u);
  EXPECT_EQ(picture.pixels[65], 0x111111u);
}

TEST(MaskKey, HidesWhatMatchesAtThePrecisionOf565) {
  // Low bits are cut off: F803FA becomes 31, 0, 31 like the key, but red F7 becomes 30 and stays
  // visible. The hidden pixels then take the visible one's colour by bleeding.
  Picture picture = {3, 1, {kMagenta, 0xFFF700FF, 0xFFF803FA}};
  MaskKeyColour(picture, kMagentaKey);
  EXPECT_EQ(picture, (Picture{3, 1, {0x00F700FF, 0xFFF700FF, 0x00F700FF}, true}));

  Picture without_key = Photo(8, 8);
  MaskKeyColour(without_key, kMagentaKey);
  EXPECT_EQ(without_key, Photo(8, 8));
}

TEST(RestoreKey, GoesByAlphaAndMovesVisiblePixelsOffTheKey) {
  // Alpha 0x7F turns into the key and 0x80 into an opaque pixel. FE01FD would equal the key in
  // 565, so its blue goes one step down, to F7.
  Picture picture = {3, 1, {0x7F123456, 0x80123456, 0xFFFE01FD}, true};
  EXPECT_EQ(RestoreKeyColour(picture, kMagentaKey, false), 1);
  EXPECT_EQ(picture, (Picture{3, 1, {kMagenta, 0xFF123456, 0xFFFE01F7}}));

  // In 565 this key is 16, 8, 8, which is what the hidden pixel gets. The visible one would fall
  // on it too, and here blue goes a step up, from 8 to 16.
  Picture dark = {2, 1, {0, 0xFF100809}, true};
  RestoreKeyColour(dark, {23, 11, 15}, false);
  EXPECT_THAT(dark.pixels, ElementsAre(0xFF100808, 0xFF100810));
}

TEST(RestoreKey, WithoutAlphaGoesByRoundingOrWhenResizedByNearness) {
  // Green 3 is near the key but does not round to it; red 250 does neither.
  const Picture picture = {5, 1, {0xFFFB02FB, 0xFFFF03FF, 0xFFFA00FF, 0xFFFA00FF, 0xFFFA00FF}};
  Picture same_size = picture;
  EXPECT_EQ(RestoreKeyColour(same_size, kMagentaKey, false), 1);
  EXPECT_THAT(same_size.pixels,
              ElementsAre(kMagenta, 0xFFFF03FF, 0xFFFA00FF, 0xFFFA00FF, 0xFFFA00FF));
  // The first two pixels are near the key. Of the three left, the outer two have a single visible
  // neighbour and go as specks; the middle one has two and stays.
  Picture resized = picture;
  EXPECT_EQ(RestoreKeyColour(resized, kMagentaKey, true), 4);
  EXPECT_THAT(resized.pixels, ElementsAre(kMagenta, kMagenta, kMagenta, 0xFFFA00FF, kMagenta));
}

TEST(RestoreKey, DropsSpecksOnlyFromAResizedPicture) {
  const Picture specked = Drawing({"#  ##  ###",  //
                                   "          ",  //
                                   "##    #   ",  //
                                   "#      #  "});
  Picture picture = specked;
  // A visible pixel needs two visible ones among its eight neighbours, counted before any is
  // dropped: the 8th # of the top row's end trio goes, its middle stays. The result counts all key
  // pixels, 40 - 4 = 36.
  EXPECT_EQ(RestoreKeyColour(picture, kMagentaKey, true), 36);
  EXPECT_EQ(picture, Drawing({"........#.",  //
                              "..........",  //
                              "##........",  //
                              "#........."}));
  picture = specked;
  // Without resizing, all 11 visible pixels stay: 40 - 11 = 29.
  EXPECT_EQ(RestoreKeyColour(picture, kMagentaKey, false), 29);
}

TEST(RestoreKey, TakesAnyNumbersThatAManifestMayHold) {
  Picture picture = Photo(4, 4);
  // A channel minus INT_MIN does not fit an int, so the test for nearness must cope with such
  // keys; no pixel is near this one.
  EXPECT_EQ(RestoreKeyColour(picture, {INT_MAX, INT_MIN, INT_MIN}, true), 0);
}

}  // namespace
}  // namespace texwain
