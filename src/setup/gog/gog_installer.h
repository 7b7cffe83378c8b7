// Players who bought Rainbow Six from GOG have an Inno Setup installer in place of a game folder.
// The setup never runs it: it reads it, and unpacks the files that the install needs. These are the
// two calls that the install makes; installer_reader.h leads on into the format.
#pragma once

#include <string>

#include "setup/gog/installer_reader.h"

// When it cannot be told, because the file cannot be opened or ends inside the table that would
// say, `unknown` receives the reason and the result is false.
bool IsInnoInstaller(const std::string& path, std::string* unknown = nullptr);

// Unpacks into `dest`, which must exist. After a failure `error` holds a short reason, and the
// files written so far stay.
bool UnpackGogInstaller(const std::string& path, const std::string& dest,
                        const UnpackProgress& progress, std::string& error);
