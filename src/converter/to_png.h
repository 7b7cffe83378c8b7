// The way out of the game: an RSB texture becomes a PNG in which its key colour is transparent, a
// BMP is copied, and the manifest notes what each was.
#pragma once

#include <string>

#include "converter/formats/manifest.h"
#include "converter/session.h"

namespace texwain {

// The result goes to `relative_folder`, which may be empty, below the manifest's folder.
void ConvertToPng(Session& session, const std::string& source, const std::string& relative_folder,
                  Manifest& manifest);

}  // namespace texwain
