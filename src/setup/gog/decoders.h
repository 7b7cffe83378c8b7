// liblzma's and zlib's decoders, each with an owner and the same way of being driven: a step takes
// what it can from the front of `input` and fills the front of `output`, and both shrink by what
// was used. So a stream of any length passes through two small buffers.
#pragma once

#include <lzma.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "host/bytes.h"

namespace gog {

enum class Decoding {
  Running,
  Ended,    // The stream has marked its end.
  Starved,  // Nothing more comes without more input.
  Failed,
};

// The raw streams that Inno Setup writes: the coder's properties, then the data.
struct LzmaFormat {
  lzma_vli filter;
  size_t properties_size;
};
inline constexpr LzmaFormat kLzma = {LZMA_FILTER_LZMA1, 5};
inline constexpr LzmaFormat kLzma2 = {LZMA_FILTER_LZMA2, 1};

enum class StreamStart { Started, Refused, OutOfMemory };

class LzmaDecoder {
 public:
  LzmaDecoder() = default;
  LzmaDecoder(const LzmaDecoder&) = delete;
  LzmaDecoder& operator=(const LzmaDecoder&) = delete;
  ~LzmaDecoder() { lzma_end(&stream_); }

  // Begins a new stream with the properties at the front of `input`. Refused when they are missing
  // or wrong, or ask for a dictionary larger than an installer can have; OutOfMemory when this
  // process cannot reserve one that an installer can.
  StreamStart Start(const LzmaFormat& format, ByteView& input);
  Decoding Step(ByteView& input, std::span<uint8_t>& output);
  // Why a stream did not start for memory, for the end of a reason.
  std::string MemoryShortage() const;

 private:
  lzma_stream stream_{};
  uint32_t dictionary_size_ = 0;
};

class ZlibDecoder {
 public:
  // Should this fail, so does the first step.
  ZlibDecoder() { inflateInit(&stream_); }
  ZlibDecoder(const ZlibDecoder&) = delete;
  ZlibDecoder& operator=(const ZlibDecoder&) = delete;
  ~ZlibDecoder() { inflateEnd(&stream_); }

  Decoding Step(ByteView& input, std::span<uint8_t>& output);

 private:
  z_stream stream_{};
};

// Runs a decoder over `input` for as long as it yields, and hands each filling of `scratch` to
// `take`, which may refuse it. The result is never Running.
Decoding Drain(auto& decoder, ByteView input, std::span<uint8_t> scratch, const auto& take) {
  Decoding state = Decoding::Running;
  while (state == Decoding::Running) {
    std::span<uint8_t> room = scratch;
    state = decoder.Step(input, room);
    if (!take(ByteView(scratch.data(), room.data()))) return Decoding::Failed;
  }
  return state;
}

}  // namespace gog
