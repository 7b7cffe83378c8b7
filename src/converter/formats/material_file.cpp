/*
 * Collects key colours from a material file's text and finds them by texture name.
 * ParseMaterialFile splits the text into tokens, free of comments and white space, and at each
 * Material token FirstKey looks ahead for that material's colour. Storing and finding both go
 * through TextureName, so letter case and extension make no difference.
 */
#include "converter/formats/material_file.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "converter/base/paths.h"

namespace texwain {
namespace {

using Tokens = std::span<const std::string_view>;

bool StartsWithSpace(std::string_view text) {
  return std::isspace(static_cast<unsigned char>(text.front()));
}

bool StartsWithComment(std::string_view text) { return text.starts_with("//"); }

std::vector<std::string_view> SplitIntoTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  while (!text.empty()) {
    size_t length = 1;
    if (StartsWithComment(text)) {
      length = std::min(text.find('\n'), text.size());
    } else if (!StartsWithSpace(text)) {
      // A comment ends a token even without a space: "255//red" yields "255".
      while (length < text.size() && !StartsWithSpace(text.substr(length)) &&
             !StartsWithComment(text.substr(length))) {
        ++length;
      }
      tokens.push_back(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return tokens;
}

int ChannelValue(std::string_view token) {
  // Text without a number gives 0, and only the low eight bits count: 256 becomes 0 and -1 becomes
  // 255. A key that was read thus never has a negative red, which would mean no key.
  return std::strtol(std::string(token).c_str(), nullptr, 10) & 0xFF;
}

// `tokens` begins with a material's properties and runs on to the end of the file.
std::optional<ColourKey> FirstKey(Tokens tokens) {
  for (; tokens.size() >= 4; tokens = tokens.subspan(1)) {
    // Stopping at the next Material keeps a block without an End from taking its neighbour's key.
    if (EqualsIgnoringCase(tokens[0], "End") || EqualsIgnoringCase(tokens[0], "Material")) break;
    if (EqualsIgnoringCase(tokens[0], "colorkey")) {
      return ColourKey{ChannelValue(tokens[1]), ChannelValue(tokens[2]), ChannelValue(tokens[3])};
    }
  }
  return std::nullopt;
}

std::string TextureName(std::string_view file_name) { return LowerCase(StripExtension(file_name)); }

}  // namespace

int ParseMaterialFile(std::string_view text, ColourKeys& keys) {
  const std::vector<std::string_view> all_tokens = SplitIntoTokens(text);
  int count = 0;
  for (Tokens tokens = all_tokens; tokens.size() >= 2; tokens = tokens.subspan(1)) {
    if (!EqualsIgnoringCase(tokens[0], "Material")) continue;
    if (const std::optional<ColourKey> key = FirstKey(tokens.subspan(2))) {
      keys[TextureName(tokens[1])] = *key;
      ++count;
    }
  }
  return count;
}

ColourKey FindColourKey(const ColourKeys& keys, std::string_view file_name) {
  const auto found = keys.find(TextureName(file_name));
  return found == keys.end() ? ColourKey{} : found->second;
}

}  // namespace texwain
