/*
 * Converts one game file into the manifest's folder and records what it was under its relative
 * path. A .bmp is copied and marked with a fixed value, and anything else is read as RSB and
 * written as PNG. The manifest entry is set only after the output has been written or copied, so a
 * failed file gets no new entry.
 */
#include "converter/to_png.h"

#include <new>

#include "converter/base/paths.h"
#include "converter/see_through.h"
#include "converter/storage.h"

namespace texwain {
namespace {

void ConvertTexture(Session& session, const std::string& source, const std::string& relative,
                    Manifest& manifest) {
  const std::string destination = manifest.folder + "\\" + relative;
  if (!MayWrite(session, source, destination)) return;

  Picture picture;
  RsbFormat format;
  std::string error;
  if (!ReadRsb(source, picture, format, error)) return session.Fail(source, error);

  const std::string name = FileNameOf(source);
  // The key is looked up only for a picture without alpha. It also goes into the manifest, from
  // which the way back can restore it.
  const ColourKey key = picture.has_alpha ? ColourKey{} : FindColourKey(session.colour_keys, name);
  if (key.Exists()) MaskKeyColour(picture, key);

  if (!WritePng(destination, picture, error)) return session.Fail(destination, error);
  NoteWritten(session, source, destination);
  ManifestSet(manifest, relative,
              FormatManifestValue({format, key, picture.width, picture.height, name}));
  ++session.count_converted;
}

}  // namespace

void ConvertToPng(Session& session, const std::string& source, const std::string& relative_folder,
                  Manifest& manifest) try {
  const std::string relative = JoinRelative(relative_folder, FileNameOf(source));
  if (ExtensionOf(source) != ".bmp") {
    ConvertTexture(session, source, StripExtension(relative) + ".png", manifest);
  } else if (CopyAsItIs(session, source, manifest.folder + "\\" + relative)) {
    ManifestSet(manifest, relative, kBmpValue);
  }
} catch (const std::bad_alloc&) {
  session.Fail(source, kOutOfMemory);
}

}  // namespace texwain
