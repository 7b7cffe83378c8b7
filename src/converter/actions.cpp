#include "converter/actions.h"

#include <windows.h>

#include <algorithm>
#include <functional>

#include "converter/base/files.h"
#include "converter/base/paths.h"
#include "converter/storage.h"
#include "converter/to_png.h"
#include "converter/to_rsb.h"

namespace texwain {
namespace {

constexpr char kPngFolder[] = "Converted_to_PNG";
// Recognised, though nothing writes it.
constexpr char kBmpFolder[] = "Converted_to_BMP";
constexpr char kRsbFolder[] = "Game_Ready_Textures";

bool IsPictureFolder(std::string_view name) {
  return EqualsIgnoringCase(name, kPngFolder) || EqualsIgnoringCase(name, kBmpFolder);
}

bool IsOutputFolder(std::string_view name) {
  return IsPictureFolder(name) || EqualsIgnoringCase(name, kRsbFolder);
}

std::string PngOutputFolder(const std::string& folder) { return folder + "\\" + kPngFolder; }

std::string RsbOutputFolder(const std::string& folder) {
  return (IsPictureFolder(FileNameOf(folder)) ? ParentFolder(folder) : folder) + "\\" + kRsbFolder;
}

struct Extensions {
  std::string_view one, other;
};

bool HasExtension(std::string_view path, const Extensions& wanted) {
  const std::string extension = ExtensionOf(path);
  return extension == wanted.one || extension == wanted.other;
}

// False when the program is to end.
bool PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(message.wParam);  // It is meant for the main loop.
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return true;
}

using FileVisitor =
    std::function<void(const std::string& path, const std::string& relative_folder)>;

// Windows takes a.rsb. for a.rsb.
std::string_view AsWindowsTakesIt(std::string_view name) {
  return name.substr(0, name.find_last_not_of(". ") + 1);
}

// A name that does not fit the code page cannot be handed on, nor one that Windows' calls take for
// another, and it would be wrong to pass over what the player may have meant to convert.
struct Walk {
  Session& session;
  Extensions wanted;
  FileVisitor visit;
  // Where the folders that hold the current one lie, and it. A link that leads back to one of
  // them, or above, would take the walk round and round.
  std::vector<std::wstring> places = {};

  bool MayOpen(const std::string& folder, const AnsiText& name) const {
    if (!Fits(session, {folder + "\\" + name.text, name.fits})) return false;
    const std::string reason = WhyWindowsCannotOpen(folder, name.text);
    if (!reason.empty()) session.Fail(folder + "\\" + name.text, reason);
    return reason.empty();
  }

  bool LeadsBack(const std::string& folder, const std::wstring& place) const {
    const auto held = [&](const std::wstring& walked) { return HoldsPlace(place, walked); };
    if (std::ranges::none_of(places, held)) return false;
    session.Fail(folder, "cannot list the folder (it leads back to " + ShownPlace(place) +
                             ", which holds it)");
    return true;
  }

  void From(const std::string& root) { Through(root, "", FolderPlace(root)); }

  // Visits a folder's files, then those of its subfolders. False when the program is to end.
  bool Through(const std::string& folder, const std::string& relative_folder,
               const std::wstring& place) {
    places.push_back(place);
    const bool went_through = ThroughListing(folder, relative_folder);
    places.pop_back();
    return went_through;
  }

  bool ThroughListing(const std::string& folder, const std::string& relative_folder) {
    const FolderListing listing = ListFolder(folder);
    if (!listing.listed) {
      session.Fail(folder, "cannot list the folder" + WhyNotListed(folder, listing.error));
    }
    for (const AnsiText& name : listing.files) {
      if (HasExtension(AsWindowsTakesIt(name.text), wanted) && MayOpen(folder, name)) {
        visit(folder + "\\" + name.text, relative_folder);
      }
      if (!PumpMessages()) return false;
    }
    for (const AnsiText& name : listing.subfolders) {
      if (IsOutputFolder(name.text) || !MayOpen(folder, name)) continue;
      const std::string subfolder = folder + "\\" + name.text;
      const std::wstring place = FolderPlace(subfolder);
      if (LeadsBack(subfolder, place)) continue;
      if (!Through(subfolder, JoinRelative(relative_folder, name.text), place)) return false;
    }
    return true;
  }
};

void WalkForPng(Session& session, const std::string& root, Manifest& manifest) {
  Walk walk{session, {".rsb", ".bmp"}, [&](const std::string& file, const std::string& folder) {
              ConvertToPng(session, file, folder, manifest);
            }};
  walk.From(root);
}

void WalkForRsb(Session& session, const std::string& root, const std::string& output_root,
                const Manifest& manifest) {
  Walk walk{session, {".png", ".bmp"}, [&](const std::string& file, const std::string& folder) {
              ConvertToRsb(session, file, folder, output_root, manifest);
            }};
  walk.From(root);
}

// What an earlier run recorded stays, for the pictures that this one does not touch.
void UpdateManifest(Session& session, const std::string& output_folder, auto convert) {
  Manifest manifest = ManifestLoad(session, output_folder);
  convert(manifest);
  ManifestSave(session, manifest);
}

void Announce(const Session& session, const std::string& folder, const std::string& output_folder) {
  session.Log("Converting " + folder + " to " + output_folder + " ...");
}

// A file that the player named, which a folder's listing would not have given.
bool MayTake(Session& session, const std::string& file) {
  std::string reason = WhyCannotTake(file);
  if (reason.empty()) reason = WhyWindowsCannotOpen(ParentFolder(file), FileNameOf(file));
  if (!reason.empty()) session.Fail(file, reason);
  return reason.empty();
}

}  // namespace

// The actions take a folder as Windows takes it, so that their outputs land beside the one that
// Windows opens.
void ConvertFolderToPng(Session& session, const std::string& typed_folder) {
  const std::string folder = PlainFolderPath(typed_folder);
  LoadColourKeys(session, folder);
  Announce(session, folder, PngOutputFolder(folder));
  UpdateManifest(session, PngOutputFolder(folder),
                 [&](Manifest& manifest) { WalkForPng(session, folder, manifest); });
}

void ConvertFolderToRsb(Session& session, const std::string& typed_folder) {
  const std::string folder = PlainFolderPath(typed_folder);
  Announce(session, folder, RsbOutputFolder(folder));
  WalkForRsb(session, folder, RsbOutputFolder(folder), ManifestLoad(session, folder));
}

void ConvertFilesToPng(Session& session, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (!MayTake(session, file)) continue;
    const std::string folder = PlainFolderPath(ParentFolder(file));
    LoadColourKeys(session, folder);
    UpdateManifest(session, PngOutputFolder(folder),
                   [&](Manifest& manifest) { ConvertToPng(session, file, "", manifest); });
  }
}

void ConvertFilesToRsb(Session& session, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (!MayTake(session, file)) continue;
    const std::string folder = PlainFolderPath(ParentFolder(file));
    ConvertToRsb(session, file, "", RsbOutputFolder(folder), ManifestLoad(session, folder));
  }
}

bool Fits(Session& session, const AnsiText& name) {
  if (!name.fits) session.Fail(name.text, kNameDoesNotFit);
  return name.fits;
}

// A picture's name typed with a dot or a space at its end is a picture that fails for it.
bool ConvertByExtension(Session& session, const std::string& file) {
  if (ExtensionOf(AsWindowsTakesIt(file)) == ".rsb") {
    ConvertFilesToPng(session, {file});
  } else if (HasExtension(AsWindowsTakesIt(file), {".png", ".bmp"})) {
    ConvertFilesToRsb(session, {file});
  } else {
    return false;
  }
  return true;
}

}  // namespace texwain
