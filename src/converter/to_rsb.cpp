/*
 * Turns one edited picture back into a game texture below the output root. ConvertToRsb gathers
 * what is known of the original in a Job, and the helpers then read and change that record: the
 * original's name decides the destination, and its format, size and key decide how transparency is
 * stored. The order matters, because the key may be looked up by output name and the pixels are
 * ready for writing only after FitTransparency. A BMP that the manifest marks as copied skips all
 * this.
 */
#include "converter/to_rsb.h"

#include <new>
#include <optional>
#include <sstream>

#include "converter/base/files.h"
#include "converter/base/paths.h"
#include "converter/see_through.h"
#include "converter/storage.h"

namespace texwain {
namespace {

// A picture of unknown origin that is larger than this has most likely been upscaled.
constexpr int kLargestGameTextureSide = 256;
constexpr size_t kMaxSeeThroughLineBytes = 199;

// One picture on its way back.
struct Job {
  Session& session;
  std::string source;
  // Its path below the converted folder.
  std::string relative;
  Picture picture;
  OriginalTexture original;
  bool format_is_known = false;
};

bool RecallFromManifest(Job& job, std::string_view value) {
  const std::optional<OriginalTexture> recorded = ParseManifestValue(value);
  if (!recorded) return false;
  job.original = *recorded;
  job.format_is_known = true;
  return true;
}

// The converted folder was made inside the folder of textures, so they are one level up.
void RecallFromGameFiles(Job& job, const std::string& source_root) {
  // For a source root C:\Tex\Converted_to_PNG and the relative path walls\brick.png, the candidate
  // is C:\Tex\walls\brick.rsb.
  const std::string candidate =
      ParentFolder(source_root) + "\\" + StripExtension(job.relative) + ".rsb";
  const std::string name = StoredFileName(candidate);
  if (name.empty()) return;
  Picture texture;
  RsbFormat format;
  std::string ignored;
  // A texture that cannot be read is no failure of the conversion: the error text is dropped and
  // the default format stays.
  job.format_is_known = ReadRsb(ParentFolder(candidate) + "\\" + name, texture, format, ignored);
  if (job.format_is_known) job.original = {format, std::nullopt, texture.width, texture.height};
  // The name is set last because the assignment above replaces the whole record. It is kept even
  // when the texture could not be read, so the output still gets the stored spelling.
  job.original.name = name;
}

std::string ChooseOutputName(const Job& job) {
  const std::string& original = job.original.name;
  if (IsPlainFileName(original)) return original;
  std::string fallback = StripExtension(FileNameOf(job.source)) + ".RSB";
  if (!original.empty()) {
    job.session.Log("note: " + job.relative + " has the original name \"" + original +
                    "\", which is not a plain file name; written as " + fallback);
  }
  return fallback;
}

ColourKey ChooseKey(const Job& job, const std::string& output_name) {
  // A recorded key wins over the lookup. Without one, the keys for the picture's folder have to be
  // loaded before the search by output name.
  if (job.original.key) return *job.original.key;
  LoadColourKeys(job.session, ParentFolder(job.source));
  return FindColourKey(job.session.colour_keys, output_name);
}

bool IsResized(const Picture& picture, const OriginalTexture& original) {
  // A size of 0 by 0 means that nothing was recalled, so the limit decides: 256 by 256 counts as
  // unchanged, 257 by 64 as resized. With a known size any difference counts, a smaller picture
  // included.
  if (original.width == 0 && original.height == 0) {
    return picture.width > kLargestGameTextureSide || picture.height > kLargestGameTextureSide;
  }
  return picture.width != original.width || picture.height != original.height;
}

void PutKeyBack(Job& job, const ColourKey& key) {
  const bool resized = IsResized(job.picture, job.original);
  if (resized && !job.picture.has_alpha) {
    job.session.Log("note: " + job.relative +
                    " is see-through but has no transparency of its own: its parts are found by "
                    "colour, which an upscaler blurs. Converting the RSB to PNG and upscaling that "
                    "is cleaner.");
  }
  const int count = RestoreKeyColour(job.picture, key, resized);
  std::ostringstream line;
  line << job.relative << ": see-through (key colour " << key.red << " " << key.green << " "
       << key.blue << "): " << count << " of " << job.picture.pixels.size() << " pixels";
  // The path comes first in the line, so a very long one pushes the counts past the cut.
  job.session.Log(line.str().substr(0, kMaxSeeThroughLineBytes));
}

// Makes the picture's transparency one that the game can draw, and returns the format for that.
RsbFormat FitTransparency(Job& job, const std::string& output_name) {
  RsbFormat format = job.original.format;
  if (format.alpha_bits == 0) {
    // The key is tried before the picture's own alpha: a texture with a key keeps its format
    // without alpha bits, and its transparent parts go back to the key colour.
    if (const ColourKey key = ChooseKey(job, output_name); key.Exists()) {
      PutKeyBack(job, key);
    } else if (job.picture.has_alpha) {
      // Without a key, a format that lacks alpha bits cannot hold the transparency, so each
      // channel gets four bits and only the paletted flag is kept. The test below then sees the
      // new format, not the original one.
      format = {format.paletted, 4, 4, 4, 4};
      job.session.Log("note: " + job.relative + " has transparency; written as 4444" +
                      (job.format_is_known ? " (the original was 565)" : ""));
    }
  }
  if (format.alpha_bits > 0) BleedColours(job.picture);
  return format;
}

}  // namespace

void ConvertToRsb(Session& session, const std::string& source, const std::string& relative_folder,
                  const std::string& output_root, const Manifest& manifest) try {
  Job job{session, source, JoinRelative(relative_folder, FileNameOf(source))};
  const std::string value = ManifestGet(manifest, job.relative);
  // Both tests are needed: a .bmp without the marker in the manifest is converted like a PNG.
  if (value == kBmpValue && ExtensionOf(source) == ".bmp") {
    CopyAsItIs(session, source, output_root + "\\" + job.relative);
    return;
  }

  std::string error;
  if (!ReadPicture(source, job.picture, error)) return session.Fail(source, error);
  if (!RecallFromManifest(job, value)) RecallFromGameFiles(job, manifest.folder);
  const std::string name = ChooseOutputName(job);
  const std::string destination = output_root + "\\" + JoinRelative(relative_folder, name);
  // This comes before FitTransparency, so a file that may not be written causes no notes about its
  // transparency.
  if (!MayWrite(session, source, destination)) return;

  const RsbFormat format = FitTransparency(job, name);
  if (!WriteRsb(destination, job.picture, format, error)) return session.Fail(destination, error);
  NoteWritten(session, source, destination);
  ++session.count_converted;
} catch (const std::bad_alloc&) {
  session.Fail(source, kOutOfMemory);
}

}  // namespace texwain
