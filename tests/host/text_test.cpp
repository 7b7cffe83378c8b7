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

TEST(Text, BackslashesAreFoundFromEitherEnd) {
  EXPECT_EQ(LastBackslash("a\\b\\c"), 3u);
  EXPECT_EQ(LastBackslash("abc"), std::string::npos);
  EXPECT_EQ(FindBackslash("a\\b\\c", 2), 3u);
  EXPECT_EQ(FindBackslash("a\\b", 2), std::string::npos);
}

TEST(Text, NamesThatWindowsTakesForOthersAreKnown) {
  // The superscripts one to three, in Windows' western code page.
  for (const char* name :
       {"Echo.", "Echo ", "..", "AUX", "aux.pln", "Com1 .a.b", "NUL", "conout$", "lpt9.txt", "prn ",
        "COM0", "lpt0.rsb", "COM\xB9", "lpt\xB2.txt", "Com\xB3 .pln"}) {
    EXPECT_FALSE(IsOpenableName(name)) << name;
  }
  for (const char* name : {"Echo..cmp", ".plan", "auxiliary.pln", "com10", "x.nul", "con-1",
                           "Track 02.ogg", "com", "lpt.txt", "COM\xBC", "com\xB9\xB9"}) {
    EXPECT_TRUE(IsOpenableName(name)) << name;
  }
}
