/*
 * Accepts a game executable of a known build, extracts its sections and imports, and packs them
 * into blocks of bytes. LoadGameExecutable goes through ReadGame, which checks the build, copies
 * the sections into an image laid out as in memory, and reads the imports from that image, so the
 * order is fixed. The first refusal ends the work and becomes the reason given to the caller.
 * SerializeGameData turns the result into a block, and GameDataOverlay joins one or two of these,
 * each followed by its length and a mark.
 */
#include "recompiler/image/game_data.h"

#include <optional>
#include <string_view>

#include "host/text.h"
#include "recompiler/image/known_games.h"
#include "recompiler/image/pe.h"

namespace rc {
namespace {

// Why a file is refused; null when it is not.
using Refusal = const char*;

constexpr Refusal kMisplacedSections = "its sections are not where they should be";
constexpr Refusal kDamagedImports = "its import table is damaged";

Refusal CheckBuild(ByteView file, bool eagle_watch) {
  constexpr size_t kSmallestFile = 1024;
  constexpr uint16_t kMachineI386 = 0x14C;

  if (file.size() < kSmallestFile) return "the file is too small";
  const pe::Header header(file);
  // The header must reach its end before the fields below are read from it.
  if (file[0] != 'M' || file[1] != 'Z' || !header.Reaches(pe::kHeaderEnd)) {
    return "it is not a Windows program";
  }
  if (header.U32(pe::kSignature) != pe::kSignatureValue ||
      header.U16(pe::kMachine) != kMachineI386) {
    return "it is not a 32-bit Windows program";
  }
  // The timestamp only picks the candidate. Its image size, the image base and the requested game
  // must agree as well, so a known build of the other game is still refused.
  const KnownGame* known = FindKnownGame(header.U32(pe::kTimestamp));
  if (known && known->eagle_watch == eagle_watch &&
      known->image_size == header.U32(pe::kImageSize) &&
      header.U32(pe::kImageBase) == kGameImageBase) {
    return nullptr;
  }
  return eagle_watch
             ? "it is not the English, French or German Eagle Watch executable"
             : "it is not Rainbow Six v1.04 (the unprotected executable from the digital release)";
}

Refusal ReadSections(ByteView file, Bytes& image, GameData& game) {
  const pe::Header header(file);
  const auto sections = header.Sections();
  if (!sections) return kMisplacedSections;
  const uint32_t alignment = header.U32(pe::kSectionAlignment);

  for (const pe::Section& section : *sections) {
    // A section of 0x1234 bytes aligned to 0x1000 takes up 0x2000. The 64-bit type keeps the sum
    // with rva below from wrapping past 32 bits.
    const uint64_t aligned =
        pe::RoundUp(section.virtual_size, alignment ? alignment : pe::kPageSize);
    // This bounds the copy below, which is given no more than `aligned` bytes.
    if (section.rva < pe::kPageSize || section.rva + aligned > image.size()) {
      return kMisplacedSections;
    }
    ByteView raw = Slice(file, section.raw_offset, std::min<uint64_t>(aligned, section.raw_size));
    std::copy(raw.begin(), raw.end(), image.begin() + section.rva);
    // Resources are in the image by now but are not kept in the game data.
    if (section.name == ".rsrc") continue;
    while (!raw.empty() && raw.back() == 0) raw = raw.first(raw.size() - 1);
    // The zeros at the end have been cut off, so whoever lays the section out must supply them. A
    // section of nothing but zeros is still listed, with no bytes.
    game.sections.push_back({section.rva, Bytes(raw.begin(), raw.end()), section.name});
  }
  return nullptr;
}

// Nothing for a name that has no end inside the image, or is too long for a block's length byte.
std::optional<std::string> ReadName(ByteView image, uint64_t rva) {
  // One byte more than the longest name allows, so a name that fills the room has no end within
  // the limit. An empty room is refused the same way, as both sizes are 0.
  const ByteView room = Slice(image, rva, pe::kMaxNameLength + 1);
  std::string name = pe::TextIn(room);
  if (name.size() == room.size()) return std::nullopt;
  return name;
}

Refusal ReadImportsOfDll(ByteView image, const pe::ImportDescriptor& descriptor, GameData& game) {
  if (descriptor.name >= image.size()) return kDamagedImports;
  // A thunk table outside the image counts as no imports from this DLL, not as damage.
  if (descriptor.thunks >= image.size()) return nullptr;
  std::optional<std::string> dll = ReadName(image, descriptor.name);
  if (!dll) return kDamagedImports;
  // The install has no wincd.dll: the runtime serves these functions as Windows' own.
  if (ToLower(*dll) == "wincd.dll") dll = "WINMM.dll";

  // A zero thunk ends the table. The same offset steps through the thunks and the slots, so the
  // third import has its slot at slots + 8.
  for (uint32_t offset = 0; const uint32_t thunk = ReadLe32(image, descriptor.thunks + offset);
       offset += 4) {
    const bool by_ordinal = thunk & pe::kThunkByOrdinal;
    // An import by ordinal gets an empty name, which is distinct from the missing one that is
    // refused below. Otherwise the thunk is the address of a hint with the name behind it.
    const std::optional<std::string> name =
        by_ordinal ? "" : ReadName(image, thunk + pe::kHintSize);
    // The limit also stops a table that has no zero thunk at its end.
    if (!name || game.imports.size() == pe::kMaxImports) return kDamagedImports;
    // The cast keeps the low 16 bits: thunk 0x80000011 is ordinal 17.
    game.imports.push_back(
        {descriptor.slots + offset, static_cast<uint16_t>(by_ordinal ? thunk : 0), *dll, *name});
  }
  return nullptr;
}

Refusal ReadImports(ByteView image, uint32_t directory, GameData& game) {
  if (directory == 0 || directory >= image.size()) return "its import table is missing";
  for (uint32_t rva = directory;; rva += pe::ImportDescriptor::kSize) {
    // Tested before each descriptor is read. The list must end with a descriptor without a name,
    // so running out of image first is damage.
    if (rva + pe::ImportDescriptor::kSize > image.size()) return kDamagedImports;
    const pe::ImportDescriptor descriptor(image, rva);
    if (descriptor.name == 0) return nullptr;
    if (Refusal refusal = ReadImportsOfDll(image, descriptor, game)) return refusal;
  }
}

Refusal ReadGame(ByteView file, GameData& game, bool eagle_watch) {
  if (Refusal refusal = CheckBuild(file, eagle_watch)) return refusal;
  const pe::Header header(file);
  // Discards whatever the caller had in game, but only once the build is accepted. A refusal after
  // this point leaves it partly filled.
  game = {.timestamp = header.U32(pe::kTimestamp), .image_size = header.U32(pe::kImageSize)};
  // CheckBuild has matched this size against a known game, so the file cannot ask for an arbitrary
  // amount of memory.
  Bytes image(game.image_size);
  if (Refusal refusal = ReadSections(file, image, game)) return refusal;
  return ReadImports(image, header.U32(pe::kImportDirectory), game);
}

// Lowest byte first: 0x14C in two bytes is 4C 01.
void AppendNumber(Bytes& out, uint32_t value, int size = 4) {
  for (int i = 0; i < size; ++i) out.push_back(value >> 8 * i);
}

void AppendText(Bytes& out, std::string_view text) {
  for (const char c : text) out.push_back(c);
}

// The length and the mark come after the block, so a reader can start from the end: 8 bytes of
// mark, then 4 of length, then back by that length, which counts the block alone.
void AppendBlock(Bytes& overlay, const GameData& game, std::string_view mark) {
  const Bytes block = SerializeGameData(game);
  overlay.insert(overlay.end(), block.begin(), block.end());
  AppendNumber(overlay, block.size());
  AppendText(overlay, mark);
}

}  // namespace

// Sets reason only when it returns false.
bool LoadGameExecutable(ByteView file, GameData& game, std::string& reason, bool eagle_watch) {
  const Refusal refusal = ReadGame(file, game, eagle_watch);
  if (refusal) reason = refusal;
  return !refusal;
}

// The layout is 8 bytes of mark, four 4-byte numbers, then the sections and the imports. The two
// counts come ahead of the entries because nothing marks where either list ends.
Bytes SerializeGameData(const GameData& game) {
  Bytes block;
  AppendText(block, "HVGAME01");
  AppendNumber(block, game.timestamp);
  AppendNumber(block, game.image_size);
  AppendNumber(block, game.sections.size());
  AppendNumber(block, game.imports.size());
  for (const GameDataSection& section : game.sections) {
    AppendNumber(block, section.rva);
    AppendNumber(block, section.bytes.size());
    block.insert(block.end(), section.bytes.begin(), section.bytes.end());
  }
  for (const GameDataImport& imported : game.imports) {
    AppendNumber(block, imported.iat_rva);
    AppendNumber(block, imported.ordinal, 2);
    // A single byte is enough because ReadName refuses longer names.
    AppendNumber(block, imported.dll.size(), 1);
    AppendText(block, imported.dll);
    AppendNumber(block, imported.name.size(), 1);
    AppendText(block, imported.name);
  }
  return block;
}

// A null eagle_watch leaves its block out. When present it comes last, so a reader working from
// the end meets it first.
Bytes GameDataOverlay(const GameData& rainbow_six, const GameData* eagle_watch) {
  Bytes overlay;
  AppendBlock(overlay, rainbow_six, "HVGAMEOV");
  if (eagle_watch) AppendBlock(overlay, *eagle_watch, "HVGAMEMP");
  return overlay;
}

}  // namespace rc
