// A PNG cannot say what its texture was in the game's files, so a text file beside the pictures
// does: a line for each, with its name, a tab and a value. Players pass such folders around, so
// nothing in a manifest is taken on trust.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/formats/material_file.h"
#include "converter/formats/rsb.h"

namespace texwain {

inline constexpr char kManifestFileName[] = "Halvorn_Texwain.txt";

struct ManifestEntry {
  // The picture's path below the manifest's folder, in lower case.
  std::string name;
  std::string value;

  bool operator==(const ManifestEntry&) const = default;
};

struct Manifest {
  std::string folder;
  std::vector<ManifestEntry> entries;
  // The folder has a file, but its entries are not among these.
  bool unreadable = false;
};

std::vector<ManifestEntry> ParseManifest(std::string_view text);
std::string FormatManifest(const Manifest& manifest);

// Both mean the first entry of that name, in any letter case.
void ManifestSet(Manifest& manifest, std::string_view name, std::string_view value);
std::string ManifestGet(const Manifest& manifest, std::string_view name);

// The value for one of the game's BMP files, which goes back as it is.
inline constexpr std::string_view kBmpValue = "BMP";

// What the value for a texture says. Earlier versions wrote no key and no size.
struct OriginalTexture {
  RsbFormat format;
  // Empty when it is not known whether the texture has a key.
  std::optional<ColourKey> key;
  // 0 by 0 when not known.
  int width = 0;
  int height = 0;
  // As the manifest has it: it may be empty, or no file name at all.
  std::string name;

  bool operator==(const OriginalTexture&) const = default;
};

std::string FormatManifestValue(const OriginalTexture& texture);
// The format of a value that parses is valid.
std::optional<OriginalTexture> ParseManifestValue(std::string_view value);

}  // namespace texwain
