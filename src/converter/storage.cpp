/*
 * Joins the format code to the disk and keeps the session's records in step with what happened
 * there. Reading loads a whole file and then decodes it; writing encodes in memory and then saves.
 * A caller asks MayWrite before writing a destination and calls NoteWritten after, as CopyAsItIs
 * does. Manifests and material files are text, and running out of memory on one of them becomes a
 * counted failure instead of an exception that ends the action.
 */
#include "converter/storage.h"

#include <windows.h>

#include <new>

#include "converter/base/files.h"
#include "converter/base/paths.h"
#include "converter/formats/bmp.h"
#include "converter/formats/png.h"

namespace texwain {
namespace {

constexpr char kCannotRead[] = "cannot read the file";
constexpr char kCannotWrite[] = "cannot write the file";
constexpr char kTextTooLarge[] = "not enough memory for this file";

// The starting folder counts as one of these.
constexpr int kMaxFoldersSearched = 8;
constexpr const char* kPlacesNearPictures[] = {"", "\\texture", "\\data\\texture",
                                               "\\mpack\\texture"};
constexpr const char* kPlacesNearProgram[] = {"", "\\data\\texture", "\\mpack\\texture"};

bool Load(const std::string& path, Bytes& file, std::string& error) {
  return LoadFileBytes(path, file) ||
         Refuse(error, std::string(kCannotRead) + WhyRefused(path, GetLastError()));
}

bool Save(const std::string& path, ByteView file, std::string& error) {
  return SaveFileBytes(path, file) ||
         Refuse(error, std::string(kCannotWrite) + WhyRefused(path, GetLastError()));
}

std::string ManifestPath(const std::string& folder) { return folder + "\\" + kManifestFileName; }

// The entries are replaced only once the whole text is parsed. The handler covers loading as well
// as parsing, as either may run out of memory.
bool ReadManifest(const std::string& path, Manifest& manifest, std::string& error) try {
  Bytes file;
  if (!Load(path, file, error)) return false;
  manifest.entries = ParseManifest(AsText(file));
  return true;
} catch (const std::bad_alloc&) {
  return Refuse(error, kTextTooLarge);
}

void ReadMaterialFile(Session& session, const std::string& path) try {
  Bytes file;
  const std::wstring place = ComparablePath(path);
  // A file that cannot be loaded is passed over in silence, since the callers merely guess at
  // places. It is not remembered either, so a later call tries it again.
  if (session.material_files_read.contains(place) || !LoadFileBytes(path, file)) return;
  session.material_files_read.insert(place);
  const int count = ParseMaterialFile(AsText(file), session.colour_keys);
  session.Log("Read " + path + ": " + std::to_string(count) + " see-through pictures");
} catch (const std::bad_alloc&) {
  // It fails once, not for every picture.
  session.material_files_read.insert(ComparablePath(path));
  session.Fail(path, kTextTooLarge);
}

void ReadMaterialFiles(Session& session, const std::string& folder,
                       std::span<const char* const> places) {
  for (const char* place : places) ReadMaterialFile(session, folder + place + "\\Halvorn.CXP");
}

}  // namespace

bool ReadRsb(const std::string& path, Picture& picture, RsbFormat& format, std::string& error) {
  Bytes file;
  // Decoding runs only when loading worked, so the error comes from the step that failed.
  return Load(path, file, error) && DecodeRsb(file, picture, format, error);
}

bool ReadPicture(const std::string& path, Picture& picture, std::string& error) {
  const auto decode = ExtensionOf(path) == ".png" ? DecodePng : DecodeBmp;
  Bytes file;
  return Load(path, file, error) && decode(file, picture, error);
}

bool WriteRsb(const std::string& path, const Picture& picture, const RsbFormat& format,
              std::string& error) {
  return Save(path, EncodeRsb(picture, format), error);
}

bool WritePng(const std::string& path, const Picture& picture, std::string& error) {
  return Save(path, EncodePng(picture), error);
}

// Two sources such as a.png and a.bmp may lead to one destination, and the second is refused here.
// The same source may write it again. Paths are compared in their ComparablePath form, so another
// spelling does not get past the check.
bool MayWrite(Session& session, const std::string& source, const std::string& destination) {
  const auto written = session.sources_by_output.find(ComparablePath(destination));
  if (written == session.sources_by_output.end()) return true;
  const std::string& first = written->second;
  if (ComparablePath(first) == ComparablePath(source)) return true;
  session.Fail(source, destination + " was already written from " + first);
  return false;
}

void NoteWritten(Session& session, const std::string& source, const std::string& destination) {
  // Called after a successful write, so a destination whose write failed stays open to another
  // source.
  session.sources_by_output[ComparablePath(destination)] = source;
}

bool CopyAsItIs(Session& session, const std::string& source, const std::string& destination) {
  if (!MayWrite(session, source, destination)) return false;
  bool source_failed = false;
  if (!CopyFileOver(source, destination, source_failed)) {
    // Fetched first, because the calls that build the message could replace the last error.
    const DWORD error = GetLastError();
    // The reason is looked up for the path that caused the failure, while the failure is logged
    // under the source in both cases.
    session.Fail(source, source_failed
                             ? "cannot copy it" + WhyRefused(source, error)
                             : "cannot copy it to " + destination + WhyRefused(destination, error));
    return false;
  }
  NoteWritten(session, source, destination);
  ++session.count_copied;
  return true;
}

Manifest ManifestLoad(Session& session, const std::string& folder) {
  const std::string path = ManifestPath(folder);
  Manifest manifest{folder};
  std::string error;
  // Reading fails for a missing file too. Only when StoredFileName finds a name for the path is it
  // treated as a file that exists but cannot be read.
  if (!ReadManifest(path, manifest, error) && !StoredFileName(path).empty()) {
    manifest.unreadable = true;
    session.Fail(path, error);
  }
  return manifest;
}

void ManifestSave(Session& session, const Manifest& manifest) try {
  // The manifest in memory is empty in this case, and writing it would wipe out the entries still
  // in the file.
  if (manifest.unreadable) return;
  const std::string path = ManifestPath(manifest.folder);
  if (!WriteFileBytes(path, AsBytes(FormatManifest(manifest)))) {
    session.Fail(path, std::string(kCannotWrite) + WhyRefused(path, GetLastError()));
  }
} catch (const std::bad_alloc&) {
  session.Fail(ManifestPath(manifest.folder), kTextTooLarge);
}

// The folders above are those of the folder that Windows takes the path for: a relative path runs
// out at the current folder, which has folders above it too.
void LoadColourKeys(Session& session, const std::string& folder) {
  std::string current = PlainFolderPath(folder);
  for (int searched = 0; searched < kMaxFoldersSearched && !current.empty(); ++searched) {
    ReadMaterialFiles(session, current, kPlacesNearPictures);
    // Noted before the path is replaced by its parent, which no longer tells where the climb
    // began.
    const bool is_drive = current.find(':') != std::string::npos;
    current = ParentFolder(current);
    // A path without a drive has run out at the current folder, so the climb goes on from that
    // folder's own path. The folder limit keeps counting across this change.
    if (current == "." && !is_drive) current = PlainFolderPath(current);
    // Reached when a drive path has no more parents, or when the current folder could not be
    // turned into anything but "." again.
    if (current == ".") break;
  }
  // The program's places come last, however the climb ended. Files already read on the way are
  // skipped by ReadMaterialFile.
  if (const auto own = ProgramFolder()) ReadMaterialFiles(session, *own, kPlacesNearProgram);
}

}  // namespace texwain
