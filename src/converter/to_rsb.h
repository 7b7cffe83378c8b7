// The way back into the game: a PNG or BMP becomes the RSB texture that it once was, with the same
// name, pixel format and key colour. The manifest tells those; failing that, the texture beside the
// converted folder; failing that, the material file and the defaults.
#pragma once

#include <string>

#include "converter/formats/manifest.h"
#include "converter/session.h"

namespace texwain {

// The picture lies in `relative_folder`, which may be empty, below the manifest's folder. The
// result goes to the same place below `output_root`.
void ConvertToRsb(Session& session, const std::string& source, const std::string& relative_folder,
                  const std::string& output_root, const Manifest& manifest);

}  // namespace texwain
