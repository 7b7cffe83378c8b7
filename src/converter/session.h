// What lasts from one picture to the next: where the log goes, the counts that the summaries give,
// the files written, and the key colours that have been found so far.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "converter/formats/material_file.h"

namespace texwain {

// The largest pictures that the formats allow do not fit into a 32-bit process. They fail alone.
inline constexpr char kOutOfMemory[] = "not enough memory for this picture";

struct Session {
  // Takes one line, without its line end.
  std::function<void(const std::string&)> log_sink;

  int count_converted = 0;
  int count_copied = 0;
  int count_failed = 0;
  // The picture that each file of this action was written from, by the file's ComparablePath.
  std::map<std::wstring, std::string> sources_by_output;

  // Both only grow, so a material file found for one folder serves all later ones too.
  ColourKeys colour_keys;
  // By their ComparablePath: a file is read once, however its path is spelled.
  std::set<std::wstring> material_files_read;

  void Log(const std::string& line) const {
    if (log_sink) log_sink(line);
  }

  void Fail(const std::string& path, const std::string& reason) {
    Log("FAILED " + path + ": " + reason);
    ++count_failed;
  }

  // An action is all that one summary counts: a button, a drop, or a whole command line.
  void BeginAction() {
    count_converted = count_copied = count_failed = 0;
    sources_by_output.clear();
  }

  std::string Counts() const {
    return std::to_string(count_converted) + " converted, " + std::to_string(count_copied) +
           " copied as they are, " + std::to_string(count_failed) + " failed";
  }
};

}  // namespace texwain
