// Most of the game's see-through textures have no alpha. Its material file names a key colour for
// each of them, and pixels of that colour are not drawn:
//
//   Material FENCE.RSB   // other properties are passed over
//     colorkey 255 0 255
//   End
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace texwain {

struct ColourKey {
  int red = -1;
  int green = 0;
  int blue = 0;

  bool Exists() const { return red >= 0; }
  bool operator==(const ColourKey&) const = default;
};

// By the texture's name, in lower case and without its extension.
using ColourKeys = std::map<std::string, ColourKey>;

// Returns how many keys it set; a key replaces an earlier one for the same texture.
int ParseMaterialFile(std::string_view text, ColourKeys& keys);

ColourKey FindColourKey(const ColourKeys& keys, std::string_view file_name);

}  // namespace texwain
