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

// False, with the picture counted as failed, when this action has already written the destination
// from another one.
bool MayWrite(Session& session, const std::string& source, const std::string& destination);
void NoteWritten(Session& session, const std::string& source, const std::string& destination);

// Copies one of the game's BMP files, and counts it as copied or as failed.
bool CopyAsItIs(Session& session, const std::string& source, const std::string& destination);

// A manifest that is missing is an empty one. So is one that cannot be read, but that counts as a
// failed file, and saving leaves it as it is.
Manifest ManifestLoad(Session& session, const std::string& folder);
// A manifest that cannot be written counts as a failed file.
void ManifestSave(Session& session, const Manifest& manifest);

// Reads the material files in and above the folder and beside the program, each once in a session.
void LoadColourKeys(Session& session, const std::string& folder);

}  // namespace texwain
