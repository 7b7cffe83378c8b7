#include "host/text.h"

#include <gtest/gtest.h>

TEST(Text, LowerCasingTouchesOnlyAsciiLetters) {
  EXPECT_EQ(ToLower("@AZ[\\Save\xC9"), "@az[\\save\xC9");
}

TEST(Text, AFolderGetsExactlyOneBackslash) {
  EXPECT_EQ(WithTrailingBackslash(""), "\\");
  EXPECT_EQ(WithTrailingBackslash("C:\\"), "C:\\");
  EXPECT_EQ(WithTrailingBackslash("a\\b//\\"), "a\\b\\");
}
