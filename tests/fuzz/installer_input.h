// What the installer's fuzz target is fed. Random changes to a real installer would all die at its
// checksums, or inside its compressed header, so an input is the installer's layers in the open,
// with a separator between them; the target puts them together with checksums that hold.
#pragma once

#include <string>
#include <string_view>

#include "setup/gog/installer_layers.h"

inline constexpr std::string_view kLayerSeparator = "<layer>";
// A block is preceded by one of these.
inline constexpr char kPlainBlock = 'p';
inline constexpr char kCompressedBlock = 'c';

inline std::string ToFuzzInput(const InstallerLayers& layers) {
  std::string input = layers.version;
  for (const SetupBlock& block : {layers.header, layers.data_entries}) {
    input.append(kLayerSeparator);
    input += (block.compressed ? kCompressedBlock : kPlainBlock) + block.content;
  }
  return input.append(kLayerSeparator).append(layers.chunks);
}

// An input without all its separators is an installer as it stands, which tries the container.
inline std::string ToInstaller(std::string_view input) {
  std::string_view rest = input;
  std::string_view front[3];
  for (std::string_view& layer : front) {
    const size_t end = rest.find(kLayerSeparator);
    if (end == 0 || end == std::string_view::npos) return std::string(input);
    layer = rest.substr(0, end);
    rest.remove_prefix(end + kLayerSeparator.size());
  }
  const auto block = [](std::string_view layer) {
    return SetupBlock{std::string(layer.substr(1)), layer[0] == kCompressedBlock};
  };
  return PutTogether({std::string(front[0]), block(front[1]), block(front[2]), std::string(rest)});
}
