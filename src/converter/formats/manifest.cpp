/*
 * Reads and writes the text that records what each picture was in the game's files. ParseManifest
 * cuts the text into entries, ManifestSet and ManifestGet work on those, and FormatManifest writes
 * them out below an explanation. FormatManifestValue and ParseManifestValue deal with a single
 * entry's value. Names are put in lower case both when stored and when looked up, so lookups
 * disregard letter case.
 */
#include "converter/formats/manifest.h"

#include <algorithm>
#include <sstream>

#include "converter/base/paths.h"
#include "converter/base/version.h"

namespace texwain {
namespace {

constexpr size_t kMaxLineBytes = 1023;
constexpr size_t kMaxNameBytes = 511;

constexpr std::string_view kTextureTag = "RSB2";
constexpr std::string_view kEarlierTextureTag = "RSB";

constexpr char kExplanation[] =
    ": what each picture here was in the game's files\r\n"
    "; picture<TAB>RSB2 paletted red green blue alpha key-red key-green key-blue (-1: no key "
    "colour) width height original-name,\r\n"
    ";   RSB paletted red green blue alpha original-name (an earlier Texwain), or BMP (a BMP in "
    "the game's files: copied back as it is)\r\n";

// A line that is too long comes in pieces. It ends at a zero byte, as a path made from it would:
// what is checked of a name is then what Windows sees of it.
std::string_view TakeLine(std::string_view& text) {
  // The 1 is added after the minimum is taken: without a newline find returns npos, npos + 1 would
  // be 0, and ParseManifest would loop for ever on an empty piece.
  const size_t length = std::min(text.find('\n'), kMaxLineBytes - 1) + 1;
  std::string_view line = text.substr(0, length);
  // Comes before the cut at a zero byte, so that whatever follows the zero is dropped with its
  // line and not read as another.
  text.remove_prefix(line.size());
  line = line.substr(0, line.find('\0'));
  return line.substr(0, line.find_last_not_of("\r\n") + 1);
}

auto FindEntry(auto& manifest, std::string_view name) {
  return std::ranges::find(manifest.entries, LowerCase(name), &ManifestEntry::name);
}

}  // namespace

std::vector<ManifestEntry> ParseManifest(std::string_view text) {
  std::vector<ManifestEntry> entries;
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    const size_t tab = line.find('\t');
    // This also passes over the explanation that FormatManifest writes, as each of its lines
    // starts with a semicolon.
    if (line.starts_with(';') || tab == std::string_view::npos) continue;
    entries.push_back({LowerCase(line.substr(0, tab)), std::string(line.substr(tab + 1))});
  }
  return entries;
}

std::string FormatManifest(const Manifest& manifest) {
  std::string text = std::string("; ") + kNameAndVersion + kExplanation;
  for (const auto& [name, value] : manifest.entries) text += name + "\t" + value + "\r\n";
  return text;
}

void ManifestSet(Manifest& manifest, std::string_view name, std::string_view value) {
  if (const auto entry = FindEntry(manifest, name); entry != manifest.entries.end()) {
    entry->value = value;
  } else {
    manifest.entries.push_back({LowerCase(name), std::string(value)});
  }
}

std::string ManifestGet(const Manifest& manifest, std::string_view name) {
  const auto entry = FindEntry(manifest, name);
  // A missing entry and one with an empty value look the same to the caller.
  return entry == manifest.entries.end() ? "" : entry->value;
}

std::string FormatManifestValue(const OriginalTexture& texture) {
  const RsbFormat& format = texture.format;
  // An unknown key is written as -1 0 0, just like a known lack of one, and reads back as the
  // latter.
  const ColourKey key = texture.key.value_or(ColourKey{});
  std::string value(kTextureTag);
  for (const int number :
       {int{format.paletted}, format.red_bits, format.green_bits, format.blue_bits,
        format.alpha_bits, key.red, key.green, key.blue, texture.width, texture.height}) {
    value += " " + std::to_string(number);
  }
  return value + " " + texture.name;
}

std::optional<OriginalTexture> ParseManifestValue(std::string_view value) {
  if (!value.starts_with(kEarlierTextureTag)) return std::nullopt;
  // A faulty "RSB2" value gets no second try as "RSB", where its 2 would pass for the first number.
  const std::string_view tag = value.starts_with(kTextureTag) ? kTextureTag : kEarlierTextureTag;
  std::istringstream fields{std::string(value.substr(tag.size()))};

  OriginalTexture texture;
  RsbFormat& format = texture.format;
  int paletted = 0;
  fields >> paletted >> format.red_bits >> format.green_bits >> format.blue_bits >>
      format.alpha_bits;
  format.paletted = paletted != 0;
  if (tag == kTextureTag) {
    ColourKey& key = texture.key.emplace();
    fields >> key.red >> key.green >> key.blue >> texture.width >> texture.height;
  }
  // Tested before the name is read, so a missing number fails the value but a missing name only
  // leaves the name empty. The key and the size are returned as written, without a range check.
  if (!fields || !IsValid(format)) return std::nullopt;

  // The name is the rest of the line, so it may contain spaces.
  std::getline(fields >> std::ws, texture.name, '\r');
  texture.name.resize(std::min(texture.name.size(), kMaxNameBytes));
  return texture;
}

}  // namespace texwain
