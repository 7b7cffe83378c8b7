// Byte buffers, and the numbers that the file formats store in them. Whoever reads a number has
// checked that its bytes are there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace texwain {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline uint32_t ReadU16Le(ByteView bytes, size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8;
}

inline uint32_t ReadU32Le(ByteView bytes, size_t offset) {
  return ReadU16Le(bytes, offset) | ReadU16Le(bytes, offset + 2) << 16;
}

inline uint32_t ReadU32Be(ByteView bytes, size_t offset) {
  return __builtin_bswap32(ReadU32Le(bytes, offset));
}

inline void Append(Bytes& bytes, ByteView more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

inline void AppendU16Le(Bytes& bytes, uint32_t value) {
  bytes.push_back(value);
  bytes.push_back(value >> 8);
}

inline void AppendU32Le(Bytes& bytes, uint32_t value) {
  AppendU16Le(bytes, value);
  AppendU16Le(bytes, value >> 16);
}

inline void AppendU32Be(Bytes& bytes, uint32_t value) {
  AppendU32Le(bytes, __builtin_bswap32(value));
}

// How a reader gives up: `return Refuse(error, "why");`
inline bool Refuse(std::string& error, std::string_view reason) {
  error = reason;
  return false;
}

}  // namespace texwain
