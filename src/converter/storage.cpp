#include "converter/storage.h"

#include "converter/base/files.h"
#include "converter/base/paths.h"
#include "converter/formats/bmp.h"
#include "converter/formats/png.h"

namespace texwain {
namespace {

constexpr char kCannotWrite[] = "cannot write the file";

constexpr int kMaxFoldersSearched = 8;
constexpr const char* kPlacesNearPictures[] = {"", "\\texture", "\\data\\texture",
                                               "\\mpack\\texture"};
constexpr const char* kPlacesNearProgram[] = {"", "\\data\\texture", "\\mpack\\texture"};

bool Load(const std::string& path, Bytes& file, std::string& error) {
  return LoadFileBytes(path, file) || Refuse(error, "cannot read the file");
}

bool Save(const std::string& path, ByteView file, std::string& error) {
  CreateFolders(ParentFolder(path));
  return SaveFileBytes(path, file) || Refuse(error, kCannotWrite);
}

std::string ManifestPath(const std::string& folder) { return folder + "\\" + kManifestFileName; }

void ReadMaterialFile(Session& session, const std::string& path) {
  Bytes file;
  if (session.material_files_read.contains(LowerCase(path)) || !LoadFileBytes(path, file)) return;
  session.material_files_read.insert(LowerCase(path));
  const int count = ParseMaterialFile(AsText(file), session.colour_keys);
  session.Log("Read " + path + ": " + std::to_string(count) + " see-through pictures");
}

void ReadMaterialFiles(Session& session, const std::string& folder,
                       std::span<const char* const> places) {
  for (const char* place : places) ReadMaterialFile(session, folder + place + "\\Halvorn.CXP");
}

}  // namespace

bool ReadRsb(const std::string& path, Picture& picture, RsbFormat& format, std::string& error) {
  Bytes file;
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

bool CopyAsItIs(Session& session, const std::string& source, const std::string& destination) {
  CreateFolders(ParentFolder(destination));
  if (!CopyFileOver(source, destination)) {
    session.Fail(source, "cannot copy it");
    return false;
  }
  ++session.count_copied;
  return true;
}

Manifest ManifestLoad(const std::string& folder) {
  Bytes file;
  if (!LoadFileBytes(ManifestPath(folder), file)) return {folder};
  return {folder, ParseManifest(AsText(file))};
}

void ManifestSave(Session& session, const Manifest& manifest) {
  const std::string path = ManifestPath(manifest.folder);
  if (!WriteFileBytes(path, AsBytes(FormatManifest(manifest)))) session.Fail(path, kCannotWrite);
}

void LoadColourKeys(Session& session, const std::string& folder) {
  std::string current = folder;
  for (int searched = 0; searched < kMaxFoldersSearched && !current.empty(); ++searched) {
    ReadMaterialFiles(session, current, kPlacesNearPictures);
    current = ParentFolder(current);
    if (current == ".") break;
  }
  ReadMaterialFiles(session, ProgramFolder(), kPlacesNearProgram);
}

}  // namespace texwain
