// The readers, in the form that tests like: a file in, and a picture or a message out.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "converter/formats/rsb.h"

namespace texwain {

inline bool DecodeRsbPicture(ByteView file, Picture& picture, std::string& error) {
  RsbFormat ignored;
  return DecodeRsb(file, picture, ignored, error);
}

Picture Decoded(auto decode, ByteView file) {
  Picture picture;
  std::string error;
  EXPECT_TRUE(decode(file, picture, error)) << error;
  return picture;
}

std::string Refusal(auto decode, ByteView file) {
  Picture picture;
  std::string error;
  return decode(file, picture, error) ? "accepted" : error;
}

inline void PrintTo(const Picture& picture, std::ostream* out) {
  *out << picture.width << " x " << picture.height << (picture.has_alpha ? " with alpha " : " ")
       << testing::PrintToString(picture.pixels);
}

}  // namespace texwain
