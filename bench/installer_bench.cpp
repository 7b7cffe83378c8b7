// Unpacks a large solid installer, made by the real compiler, and holds that against xz decoding
// the very same LZMA2 stream into one file. The unpacking runs as a process of its own, like xz,
// which also gives it a peak of memory of its own.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure.h"
#include "setup/gog/inno_script.h"
#include "setup/gog/installer_layers.h"
#include "setup/gog/installer_reader.h"
#include "support/program.h"
#include "support/scratch.h"

namespace {

constexpr size_t kMiB = 1 << 20;
constexpr size_t kDictionary = 8 * kMiB;
constexpr size_t kLargestFile = 24 * kMiB;
constexpr size_t kMemoryAllowance = 64 * kMiB;
constexpr int kFileCount = 2000;

// The threads and the short matches only spare the compiler some minutes.
constexpr char kPacking[] = R"(
Compression=lzma2/fast
SolidCompression=yes
LZMANumBlockThreads=4
LZMANumFastBytes=8
LZMADictionarySize=)";

// Like the game: mostly small files, and a few long pieces of music. About 340 MiB in all.
size_t FileSize(int index) { return index % 400 == 399 ? kLargestFile : 1000 + index % 100 * 2300; }

std::string FileName(int index) {
  return index == 0 ? "RainbowSix.exe"
                    : "data/" + std::to_string(index / 50) + "/" + std::to_string(index);
}

// Stretches of a wavering signal and repeats of earlier bytes, which pack to about a third.
std::string FileContents(int index) {
  std::mt19937 random(index);
  std::string bytes(1, '\0');
  while (bytes.size() < FileSize(index)) {
    for (int i = random() % 32; i > 0; --i) bytes += static_cast<char>(bytes.back() + random() % 9);
    const size_t distance = 1 + random() % std::min(bytes.size(), kDictionary);
    bytes += bytes.substr(bytes.size() - distance, random() % 32);
  }
  bytes.resize(FileSize(index));
  return bytes;
}

void MakeInputs(const std::string& installer_path, const std::string& stream_path) {
  InnoScript script(kPacking + std::to_string(kDictionary / 1024));
  for (int i = 0; i < kFileCount; ++i) script.Add(FileName(i), FileContents(i));
  const std::string installer = script.Compile();
  WriteText(installer_path, installer);

  constexpr size_t kMagicAndProperty = 5;
  WriteText(stream_path, TakeApart(installer).chunks.substr(kMagicAndProperty));
}

// Prints the peak of its address space, in KiB: that is what a 32-bit process runs out of.
void UnpackAndReportMemory(const std::string& installer, const std::string& folder) {
  const auto write = [&](std::string name, ByteView bytes, std::string&) {
    std::ranges::replace(name, '\\', '/');
    WriteBytes(folder + name, bytes);
    return true;
  };
  std::ifstream stream(installer, std::ios::binary);
  std::string error;
  if (!ReadGogInstaller(stream, "installer.exe", write, {}, error)) throw std::runtime_error(error);

  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word && word != "VmPeak:") continue;
  status >> word;
  std::cout << word;
}

std::string Run(const std::vector<std::string>& command) {
  const ProgramResult result = RunProgram(command);
  if (result.exit_code != 0) throw std::runtime_error(command[0] + " failed: " + result.output);
  return result.output;
}

void CheckSameBytes(const std::string& folder, const std::string& joined_path) {
  std::string joined;
  for (int i = 0; i < kFileCount; ++i) joined += ReadText(folder + FileName(i));
  if (joined != ReadText(joined_path)) throw std::runtime_error("xz unpacked other bytes");
}

void Compare() {
  const ScratchFolder scratch;
  const std::string installer = scratch / "installer.exe";
  const std::string stream = scratch / "stream";
  MakeInputs(installer, stream);

  // Every run writes new files, since replacing the last run's would cost time too.
  int run = 0;
  std::string folder;
  double peak_kib = 0;
  const double ours = Seconds([&] {
    folder = scratch / (std::to_string(++run) + "/");
    peak_kib = std::stod(Run({"/proc/self/exe", installer, folder}));
  });
  std::string joined;
  // The compiler leaves two spare bytes after the stream.
  const std::string xz =
      "xz -dc -T1 --single-stream --format=raw --lzma2=dict=" + std::to_string(kDictionary);
  const double reference = Seconds([&] {
    joined = scratch / std::to_string(++run);
    Run({"sh", "-c", xz + R"( <"$0" >"$1")", stream, joined});
  });
  CheckSameBytes(folder, joined);

  const std::string what = "Unpacking a solid installer of " +
                           std::to_string(std::filesystem::file_size(joined) / kMiB) +
                           " MiB, against `xz -dc`";
  PrintRow(what.c_str(), ours, reference, "s", 1.25);
  PrintRow("Its peak memory, against the dictionary + twice the largest file + 64 MiB",
           peak_kib / 1024, double{kDictionary + 2 * kLargestFile + kMemoryAllowance} / kMiB, "MiB",
           1);
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc == 3) {
    UnpackAndReportMemory(argv[1], argv[2]);
  } else {
    Compare();
  }
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
