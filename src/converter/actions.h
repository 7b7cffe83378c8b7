// The four things that the converter does: a folder or some files, to PNG or to RSB. They settle
// where the results go and which manifest a picture belongs to:
//
//   texture\sub\A.RSB
//   texture\Converted_to_PNG\sub\A.png, with texture\Converted_to_PNG\Halvorn_Texwain.txt
//   texture\Game_Ready_Textures\sub\A.RSB
//
// Each adds to the session's counts, and a file that fails does not stop the others.
#pragma once

#include <string>
#include <vector>

#include "converter/base/code_page.h"
#include "converter/session.h"

namespace texwain {

// These two take in the subfolders, and handle the thread's window messages after each file. The
// quit message ends them early, and stays in the queue.
void ConvertFolderToPng(Session& session, const std::string& folder);
void ConvertFolderToRsb(Session& session, const std::string& folder);

void ConvertFilesToPng(Session& session, const std::vector<std::string>& files);
void ConvertFilesToRsb(Session& session, const std::vector<std::string>& files);

// False, with the name counted as failed, when the name does not fit the code page and so stands
// for no file.
bool Fits(Session& session, const AnsiText& name);

// Converts a file in the direction that its extension calls for; false when it calls for none.
bool ConvertByExtension(Session& session, const std::string& file);

}  // namespace texwain
