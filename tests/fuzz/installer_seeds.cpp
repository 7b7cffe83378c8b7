// installer_seeds FOLDER: writes the first inputs of the installer's fuzz target, from small
// installers that the real compiler makes in each of its packings.

#include <iostream>
#include <string>

#include "fuzz/installer_input.h"
#include "setup/gog/inno_script.h"
#include "support/scratch.h"

namespace {

// The messages and the wizard's pictures are nearly all of a header, and would soak up nearly all
// of the changes. This keeps its front, and whatever reads as a file entry.
void DropUnreadLists(InstallerLayers& layers) {
  constexpr size_t kCountsSize = 64;
  const std::string& whole = layers.header.content;
  const Bytes header(whole.begin(), whole.end());
  const size_t data_count = EntriesOf(layers).data.size();
  std::string kept = whole.substr(0, CountsOffset(layers) + kCountsSize);
  for (size_t start = kept.size(), end = start; start < header.size(); start = end) {
    if (gog::InnoFileEntry entry; ParseFileEntry(header, end, data_count, entry)) {
      kept.append(whole, start, end - start);
    } else {
      ++end;
    }
  }
  layers.header.content = kept;
}

InstallerLayers SmallInstaller(const std::string& settings) {
  const std::string code("\xE8\x12\x34\xFF\xFF\x90\xE9\x01\x00\x00\x00", 11);
  InstallerLayers layers =
      TakeApart(InnoScript(settings)
                    .Add("RainbowSix.exe", code)
                    .Add("readme.txt", "unwanted")
                    .Add("data/a.txt", std::string(300, 'a'))
                    .Add("data/empty", "")
                    .Add("data/twin", code)
                    .Add("dx", "dx", "BeforeInstall: before_install_dependency('dx')")
                    .AddInParts("music/b.wav", "one part, two parts", 10)
                    .Compile());
  // The compiler filters only whole programs, which are too large for a seed.
  SetDataField(layers, 0, kFlags, EntriesOf(layers).data[0].flags | gog::kCallFiltered);
  // These are the digests that hold for any bytes in the fuzz target.
  for (size_t i = 0; i < EntriesOf(layers).data.size(); ++i) SetDataField(layers, i, kDigest, 0);
  DropUnreadLists(layers);
  return layers;
}

void WriteSeeds(const std::string& prefix, InstallerLayers layers) {
  WriteText(prefix + "-open", ToFuzzInput(layers));
  layers.header = Compressed(layers.header.content);
  layers.data_entries = Compressed(layers.data_entries.content);
  WriteText(prefix + "-compressed", ToFuzzInput(layers));
  WriteText(prefix + "-whole", PutTogether(layers));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: installer_seeds FOLDER\n";
    return 2;
  }
  for (const std::string compression : {"none", "lzma", "lzma2"}) {
    for (const std::string solid : {"no", "yes"}) {
      WriteSeeds(std::string(argv[1]) + "/" + compression + "-solid-" + solid,
                 SmallInstaller("LZMADictionarySize=4\nCompression=" + compression +
                                "\nSolidCompression=" + solid));
    }
  }
}
