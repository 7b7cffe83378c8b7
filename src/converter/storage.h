// The formats know only bytes and text. These functions fetch them from a path and put them there.
#pragma once

#include <string>

#include "converter/formats/manifest.h"
#include "converter/formats/picture.h"
#include "converter/formats/rsb.h"
#include "converter/session.h"

namespace texwain {

bool ReadRsb(const std::string& path, Picture& picture, RsbFormat& format, std::string& error);
// A PNG when the extension says so, otherwise a BMP.
bool ReadPicture(const std::string& path, Picture& picture, std::string& error);

// Both make the folders that they need.
bool WriteRsb(const std::string& path, const Picture& picture, const RsbFormat& format,
              std::string& error);
bool WritePng(const std::string& path, const Picture& picture, std::string& error);

// Copies one of the game's BMP files, and counts it as copied or as failed.
bool CopyAsItIs(Session& session, const std::string& source, const std::string& destination);

// A manifest that is missing or unreadable is an empty one.
Manifest ManifestLoad(const std::string& folder);
// A manifest that cannot be written counts as a failed file.
void ManifestSave(Session& session, const Manifest& manifest);

// Reads the material files in and above the folder and beside the program, each once in a session.
void LoadColourKeys(Session& session, const std::string& folder);

}  // namespace texwain
