#include "runtime/stored_game.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::string_view kBlockMagic = "HVGAME01";
constexpr std::string_view kRainbowSixTrailer = "HVGAMEOV";
constexpr std::string_view kEagleWatchTrailer = "HVGAMEMP";

void Require(bool sound) {
  if (!sound) throw std::runtime_error("the game data is damaged");
}

ByteView TakeFront(ByteView& rest, size_t count) {
  Require(count <= rest.size());
  const ByteView front = rest.first(count);
  rest = rest.subspan(count);
  return front;
}

ByteView TakeBack(ByteView& rest, size_t count) {
  Require(count <= rest.size());
  const ByteView back = rest.last(count);
  rest = rest.first(rest.size() - count);
  return back;
}

template <typename Number>
Number TakeNumber(ByteView& rest) {
  Number number;
  std::memcpy(&number, TakeFront(rest, sizeof number).data(), sizeof number);
  return number;
}

// A length, then that many bytes.
template <typename Length, typename Container>
Container TakeCounted(ByteView& rest) {
  const ByteView bytes = TakeFront(rest, TakeNumber<Length>(rest));
  return {bytes.begin(), bytes.end()};
}

// Takes the last block off the file, if it is the one that `trailer` names.
std::optional<ByteView> TakeLastBlock(ByteView& file, std::string_view trailer) {
  ByteView rest = file;
  if (!std::ranges::equal(TakeBack(rest, trailer.size()), trailer)) return std::nullopt;
  ByteView length = TakeBack(rest, sizeof(uint32_t));
  const ByteView block = TakeBack(rest, TakeNumber<uint32_t>(length));
  file = rest;
  return block;
}

}  // namespace

StoredGame ReadGameBlock(ByteView block) {
  Require(std::ranges::equal(TakeFront(block, kBlockMagic.size()), kBlockMagic));
  StoredGame game{.timestamp = TakeNumber<uint32_t>(block),
                  .image_size = TakeNumber<uint32_t>(block)};
  const auto section_count = TakeNumber<uint32_t>(block);
  const auto import_count = TakeNumber<uint32_t>(block);
  while (game.sections.size() < section_count) {
    game.sections.push_back({TakeNumber<uint32_t>(block), TakeCounted<uint32_t, Bytes>(block)});
    const StoredGame::Section& section = game.sections.back();
    Require(uint64_t{section.rva} + section.bytes.size() <= game.image_size);
  }
  while (game.imports.size() < import_count) {
    game.imports.push_back({TakeNumber<uint32_t>(block), TakeNumber<uint16_t>(block),
                            TakeCounted<uint8_t, std::string>(block),
                            TakeCounted<uint8_t, std::string>(block)});
    Require(uint64_t{game.imports.back().slot_rva} + sizeof(uint32_t) <= game.image_size);
  }
  Require(block.empty());
  return game;
}

StoredGame ReadAppendedGame(ByteView program, bool eagle_watch) {
  std::optional<ByteView> block = TakeLastBlock(program, kEagleWatchTrailer);
  if (!eagle_watch) block = TakeLastBlock(program, kRainbowSixTrailer);
  if (!block) {
    throw std::runtime_error(eagle_watch ? "Eagle Watch is not installed" : "no game is installed");
  }
  return ReadGameBlock(*block);
}
