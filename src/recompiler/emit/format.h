// The emitter is mostly C templates with holes in them. These two fill the holes: Format those that
// take a value, Sized those that depend only on the width of the operation. A hole that cannot be
// filled is a fault of ours, and throws std::logic_error.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rc {

struct FormatValue {
  FormatValue(std::string_view text) : text(text) {}
  FormatValue(const std::string& text) : text(text) {}
  FormatValue(const char* text) : text(text) {}
  FormatValue(std::integral auto number) : number(number) {}

  std::string_view text;
  int64_t number = 0;
};

// Knows %s, %d, %x (of 32 bits) and %%. Values beyond the last hole are ignored, so that the texts
// of one table may differ in how many they take.
void AppendFormat(std::string& out, std::string_view format,
                  std::initializer_list<FormatValue> values);

std::string Format(std::string_view format, const auto&... values) {
  std::string text;
  AppendFormat(text, format, {values...});
  return text;
}

// For an operation of `size` bytes, replaces (shown for 2):
//   $bits 16   $top 15   $belowtop 14   $mask 0xffffu   $signbit 0x8000u
//   $int int16_t   $extend (int32_t)(int16_t)
std::string Sized(std::string_view pattern, int size);

}  // namespace rc
