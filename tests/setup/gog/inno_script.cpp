/*
 * Builds real installers for the tests by writing an Inno Setup script and running the compiler on
 * it. The script grows in order: the constructor writes the setup section, each added file appends
 * a line to the files section, and compiling puts the code section at the end. Contents are saved
 * as source files in the script object's own folder, where the compiler also runs and leaves its
 * result. Files in parts are stored as zlib streams, with calls that state their name, number of
 * parts and sizes.
 */
#include "setup/gog/inno_script.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "support/program.h"

namespace {

// The byte order mark tells the compiler that the script is UTF-8.
constexpr std::string_view kSetupSection =
    "\xEF\xBB\xBF"
    R"([Setup]
AppName=Sample
AppVersion=1
DefaultDirName={pf}\Sample
OutputDir=.
OutputBaseFilename=installer
InternalCompressLevel=fast
)";

// The compiler insists that what the entries call exists.
constexpr std::string_view kCodeSection = R"(
[Code]
procedure before_install(Digest, Name: String; Parts: Integer); begin end;
procedure after_install(Digest: String; StoredSize, UnpackedSize: Integer); begin end;
procedure before_install_dependency(Name: String); begin end;
)";

// The same digest goes into every call, whatever the contents are. It is built at program start,
// so the functions using it must not be called from another file's static initialisers.
const std::string kDigest = "'0123456789abcdef0123456789abcdef'";

}  // namespace

// The settings come before the files heading and so still belong to the setup section.
InnoScript::InnoScript(std::string_view settings)
    : script_(std::string(kSetupSection).append(settings).append("\n[Files]\n")) {}

InnoScript& InnoScript::Add(const std::string& name, const std::string& contents,
                            const std::string& parameters) {
  return AddAt("{app}\\" + name, contents, parameters);
}

InnoScript& InnoScript::AddInParts(const std::string& name, const std::string& contents,
                                   size_t part_size) {
  // Rounds up: 7 bytes in parts of 3 give (7 + 2) / 3 = 3 parts. Empty contents still make one
  // part, as the calls need an entry to hang on. The part size must not be 0.
  const int parts = std::max<int>(1, (contents.size() + part_size - 1) / part_size);
  for (int i = 0; i < parts; ++i) {
    const std::string part = contents.substr(i * part_size, part_size);
    const std::string stored = Deflate(part);
    // Only the first part announces the file and its number of parts; each part states its own
    // sizes.
    AddAt("{tmp}\\part" + std::to_string(source_by_contents_.size()), stored,
          (i == 0 ? BeforeInstall(name, parts) + "; " : "") +
              AfterInstall(stored.size(), part.size()));
  }
  return *this;
}

InnoScript& InnoScript::AddAt(std::string destination, const std::string& contents,
                              const std::string& parameters) {
  std::ranges::replace(destination, '/', '\\');
  // The destination needs at least one separator, since the folder and the name are written as
  // separate parameters.
  const size_t cut = destination.rfind('\\');
  const std::string name = destination.substr(cut + 1);
  script_ += "Source: " + SourceFile(contents) + "; DestDir: \"" + destination.substr(0, cut) +
             "\"; DestName: \"" + name + "\"; " + parameters + "\n";
  return *this;
}

std::string InnoScript::SourceFile(const std::string& contents) {
  // Equal contents share one source file, which is written only the first time. The number is
  // taken before the insertion, so names start at source0.
  const auto [source, is_new] = source_by_contents_.try_emplace(
      contents, "source" + std::to_string(source_by_contents_.size()));
  if (is_new) WriteText(folder_ / source->second, contents);
  return source->second;
}

std::string InnoScript::Compile(InnoVersion version) const {
  WriteText(folder_ / "installer.iss", script_ + std::string(kCodeSection));
  std::vector<std::string> command = {
      version == InnoVersion::Readable ? INNO_SETUP_5_5_9 : INNO_SETUP_5_5_6, "/Q",
      "installer.iss"};
#ifndef _WIN32
  // Elsewhere than on Windows, the compiler is started through this program, which therefore has
  // to come first.
  command.insert(command.begin(), SCRIPTS_WIN);
#endif
  const ProgramResult result = RunProgram(command, folder_.Path());
  // Throwing keeps a failed compilation from being mistaken for a fault in the unpacking.
  if (result.exit_code != 0) throw std::runtime_error("Inno Setup failed: " + result.output);
  return ReadText(folder_ / "installer.exe");
}

std::string BeforeInstall(const std::string& name, int parts) {
  return "BeforeInstall: \"before_install(" + kDigest + ", '" + name + "', " +
         std::to_string(parts) + ")\"";
}

std::string AfterInstall(uint64_t stored_size, uint64_t unpacked_size) {
  return "AfterInstall: \"after_install(" + kDigest + ", " + std::to_string(stored_size) + ", " +
         std::to_string(unpacked_size) + ")\"";
}

std::string Deflate(std::string_view bytes) {
  // compressBound gives the worst case, so the output always fits. The call then sets size to the
  // bytes really used, and the string is cut to that, because its length is what the scripts state
  // as the stored size.
  uLongf size = compressBound(bytes.size());
  std::string stream(size, '\0');
  compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
            reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), Z_BEST_SPEED);
  stream.resize(size);
  return stream;
}
