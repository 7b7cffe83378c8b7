// The services through which the install and the recompiler reach the user, the setup's resources
// and the compiler. The front end supplies the Windows ones; tests supply their own. Every folder
// argument ends with exactly one backslash.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/bytes.h"

struct SetupHost {
  // One line, without its line break.
  std::function<void(const std::string& text, bool is_error)> log;
  // The range may change from call to call, and the position may lie outside it.
  std::function<void(int32_t position, int32_t range)> progress;

  std::string runtime_name;
  // These two log the reason of a failure themselves.
  std::function<bool(const std::string& folder, const Bytes& game_data)> write_runtime;
  std::function<bool(const std::string& folder)> write_ffmpeg;
  // Returns the line to log, which is empty when nothing was made.
  std::function<std::string(const std::string& folder, bool eagle_watch)> make_shortcut;

  std::string play_hint;
  std::string play_hint_eagle_watch;
  bool copies_voice_codec = false;

  // Puts tcc.exe and libtcc1.a into the folder; logs nothing. When a file cannot be written,
  // `unwritten` receives its path; it stays empty when the setup lacks the compiler.
  std::function<bool(const std::string& folder, std::string& unwritten)> write_compiler;
  // True when the compiler ended with exit code 0. `output` receives all that it printed, or the
  // reason why it did not start.
  std::function<bool(const std::string& folder, const std::vector<std::string>& arguments,
                     std::string& output)>
      run_compiler;
};
