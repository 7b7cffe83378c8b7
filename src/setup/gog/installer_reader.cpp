/*
 * Runs the unpacking from the loader table to the last file. The table gives the offsets of the
 * setup data and the file data; the setup data is parsed into entries, and these become the list
 * of output files. The list is checked before the first file is written, and then each file is
 * assembled in memory and passed to the writer.
 */
#include "setup/gog/installer_reader.h"

#include <algorithm>
#include <vector>

#include "host/text.h"
#include "setup/gog/container.h"
#include "setup/gog/failure.h"
#include "setup/gog/file_assembler.h"
#include "setup/gog/output_list.h"
#include "setup/gog/setup_entries.h"

namespace gog {
namespace {

bool ReadEntries(InstallerFile& installer, uint64_t header_offset, SetupEntries& entries,
                 std::string& error) {
  // The blocks can go when this returns, because the parsed entries hold copies and no views into
  // them.
  SetupBlocks blocks;
  return ReadSetupBlocks(installer, header_offset, blocks, error) &&
         ParseSetupEntries(blocks, entries, error);
}

bool CheckForGame(const std::vector<GogOutputFile>& files, std::string& error) {
  // The name keeps the installer's letter case, so it is lowered for the comparison.
  const auto is_game = [](const auto& file) { return ToLower(file.name) == "rainbowsix.exe"; };
  return std::ranges::any_of(files, is_game) ||
         Fail(error,
              "there is no RainbowSix.exe in this installer: is it the Rainbow Six installer?");
}

// An installer in several files keeps no file data in the program: its first slice of data lies
// beside it, under its own name with "-1.bin" in place of the extension.
bool CheckInOneFile(const SetupLoaderTable& table, const std::string& name, std::string& error) {
  // "setup.exe" gives "setup-1.bin". Without a dot rfind gives npos, and the whole name is kept.
  const std::string slice = name.substr(0, name.rfind('.')) + "-1.bin";
  return table.data_offset != 0 ||
         Fail(error, "the installer's files are in " + slice +
                         " and the files after it: installers in several files are not read");
}

bool ExtractFiles(FileAssembler& assembler, const std::vector<GogOutputFile>& files,
                  const UnpackedFileWriter& write, const UnpackProgress& progress,
                  std::string& error) {
  Bytes bytes;
  int32_t done = 0;
  for (const GogOutputFile& file : files) {
    if (!assembler.Assemble(file, bytes, error) || !write(file.name, bytes, error)) return false;
    if (progress) progress(++done, static_cast<int32_t>(files.size()));
  }
  return true;
}

}  // namespace
}  // namespace gog

bool ReadGogInstaller(std::istream& stream, const std::string& name,
                      const UnpackedFileWriter& write, const UnpackProgress& progress,
                      std::string& error) {
  using namespace gog;
  InstallerFile installer(stream);
  const std::optional<SetupLoaderTable> table = FindLoaderTable(installer);
  if (!table) {
    return Fail(error,
                EndsInsideLoaderTable(installer) ? kCutShort : "it is not an Inno Setup installer");
  }
  // A data offset of 0 passes here, and CheckInOneFile reports it later with a better reason.
  if (std::max(table->header_offset, table->data_offset) >= installer.Size()) {
    return Fail(error, kCutShort);
  }

  SetupEntries entries;
  std::vector<GogOutputFile> files;
  // The order decides which reason is given: an installer without the game is reported as such
  // even when it is also in several files.
  if (!ReadEntries(installer, table->header_offset, entries, error) ||
      !BuildOutputList(entries, files, error) || !CheckForGame(files, error) ||
      !CheckInOneFile(*table, name, error)) {
    return false;
  }
  // The assembler takes a span over `entries.data`, so `entries` has to outlive it and stay
  // unchanged.
  FileAssembler assembler(installer, table->data_offset, entries.data);
  return ExtractFiles(assembler, files, write, progress, error);
}
