// Reads the game's files out of its GOG installer, layer by layer:
//
//   container       finds the setup data in the installer and unpacks its two blocks
//   setup_entries   takes the file entries and the data entries out of those blocks
//   output_list     turns entries and GOG's script calls into the files that the install wants
//   file_assembler  puts each file together from its parts, which chunk_reader decodes
//
// Nothing here touches the file system: a stream comes in, and each file goes out whole.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>

#include "host/bytes.h"

// Called after each file. May be empty.
using UnpackProgress = std::function<void(int32_t done, int32_t total)>;

// `name` is a relative path with backslashes that stays inside the folder it is appended to.
using UnpackedFileWriter =
    std::function<bool(const std::string& name, ByteView bytes, std::string& error)>;

// Stops at the first failure, with a short reason in `error`. `name` is the installer's file name,
// which the reasons use to name its other files.
bool ReadGogInstaller(std::istream& stream, const std::string& name,
                      const UnpackedFileWriter& write, const UnpackProgress& progress,
                      std::string& error);
