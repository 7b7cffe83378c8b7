/*
 * Drives liblzma and zlib through one shared helper, and translates their result codes into
 * Decoding, so that callers need not know which library is at work. RunOn lends the caller's spans
 * to the library for a single call and then shrinks them. The decoder's own stream_ carries
 * everything else from step to step, so an LzmaDecoder must be started before its first Step.
 */
#include "setup/gog/decoders.h"

#include <cstdlib>
#include <memory>

namespace gog {
namespace {

// The most that Inno Setup's compiler can be told to use. A stream that asks for more was made by
// no installer: its properties are damaged.
constexpr uint32_t kLargestDictionary = 1 << 30;

// Both libraries name their stream's fields alike.
auto RunOn(auto& stream, ByteView& input, std::span<uint8_t>& output, auto run) {
  // The cast is for zlib, whose input pointer may be declared non-const; neither library writes
  // through it.
  stream.next_in = const_cast<uint8_t*>(input.data());
  stream.avail_in = input.size();
  stream.next_out = output.data();
  stream.avail_out = output.size();
  const auto result = run();
  // What is left lies at the back: of 100 bytes with avail_in at 30 afterwards, the last 30
  // remain.
  input = input.last(stream.avail_in);
  output = output.last(stream.avail_out);
  return result;
}

}  // namespace

StreamStart LzmaDecoder::Start(const LzmaFormat& format, ByteView& input) {
  // The second entry marks the end of the list, as liblzma requires.
  lzma_filter filters[] = {{format.filter}, {LZMA_VLI_UNKNOWN}};
  if (input.size() < format.properties_size ||
      lzma_properties_decode(filters, nullptr, input.data(), format.properties_size) != LZMA_OK) {
    return StreamStart::Refused;
  }
  input = input.subspan(format.properties_size);
  // liblzma allocates the options with malloc when given no allocator, and leaves them to the
  // caller to free.
  const std::unique_ptr<lzma_options_lzma, decltype(&std::free)> options(
      static_cast<lzma_options_lzma*>(filters[0].options), &std::free);
  // Kept for MemoryShortage, which is asked after the options are gone.
  dictionary_size_ = options->dict_size;
  if (dictionary_size_ > kLargestDictionary) return StreamStart::Refused;
  // The dictionary is reserved here, whole.
  switch (lzma_raw_decoder(&stream_, filters)) {
    case LZMA_OK: return StreamStart::Started;
    case LZMA_MEM_ERROR: return StreamStart::OutOfMemory;
    default: return StreamStart::Refused;
  }
}

std::string LzmaDecoder::MemoryShortage() const {
  return " (not enough memory for its " + std::to_string(dictionary_size_ >> 20) +
         " MiB dictionary)";
}

Decoding LzmaDecoder::Step(ByteView& input, std::span<uint8_t>& output) {
  switch (RunOn(stream_, input, output, [&] { return lzma_code(&stream_, LZMA_RUN); })) {
    case LZMA_OK: return Decoding::Running;
    case LZMA_STREAM_END: return Decoding::Ended;
    // Not fatal in either library: the same stream can go on once it gets more input or room.
    case LZMA_BUF_ERROR: return Decoding::Starved;
    default: return Decoding::Failed;
  }
}

Decoding ZlibDecoder::Step(ByteView& input, std::span<uint8_t>& output) {
  switch (RunOn(stream_, input, output, [&] { return inflate(&stream_, Z_NO_FLUSH); })) {
    case Z_OK: return Decoding::Running;
    case Z_STREAM_END: return Decoding::Ended;
    case Z_BUF_ERROR: return Decoding::Starved;
    default: return Decoding::Failed;
  }
}

}  // namespace gog
