/*
 * Supplies the install with its Windows side: it writes the programs and libraries held in the
 * setup's resources, and makes the shortcut. RunInstallFromForm gathers these functions into a
 * SetupHost and hands it to RunInstall, which calls back through it. The writers for Halvorn and
 * FFmpeg report their own errors to the log, whereas the compiler's writer has no log and leaves
 * the report to its caller.
 */
#include "setup/services/services.h"

#include <functional>

#include <windows.h>

#include "host/file_errors.h"
#include "host/files.h"
#include "setup/install/install.h"
#include "setup/services/com.h"
#include "setup/services/compiler_process.h"
#include "setup/services/resource.h"
#include "setup/services/shortcut.h"

namespace {

constexpr char kRuntimeName[] = "Halvorn.exe";

struct PayloadFile {
  const char* resource;
  const char* name;
};

// The first name must stay kCompilerName, because RunCompilerProcess starts the program under that
// name in its folder.
constexpr PayloadFile CompilerFiles[] = {
    {"TCC_EXE", kCompilerName},
    {"TCC_LIB", "libtcc1.a"},
};

constexpr PayloadFile FfmpegLibraryFiles[] = {
    {"FF_AVUTIL", "avutil-59.dll"},     {"FF_SWRESAMPLE", "swresample-5.dll"},
    {"FF_SWSCALE", "swscale-8.dll"},    {"FF_AVCODEC", "avcodec-61.dll"},
    {"FF_AVFORMAT", "avformat-61.dll"},
};

bool Fail(const LogSink& log, const std::string& line) {
  log(line, true);
  return false;
}

// The game data is appended directly behind the program's bytes, and both are written as one file.
bool WriteRuntimeProgram(const LogSink& log, const std::string& folder, const Bytes& game_data) {
  const std::optional<ByteView> runtime = FindPayload("RUNTIME");
  if (!runtime) return Fail(log, "This setup program is damaged (Halvorn is missing from it).");
  Bytes program(runtime->begin(), runtime->end());
  program.insert(program.end(), game_data.begin(), game_data.end());
  const std::string path = folder + kRuntimeName;
  if (WriteWholeFile(path, program.data(), program.size())) return true;
  // Read before the message is put together, as the calls and allocations there could change the
  // last error.
  const DWORD error = GetLastError();
  return Fail(log, "Could not write " + path +
                       (IsInUse(path, error) ? " (is Halvorn running?)" : WhyRefused(path, error)));
}

bool WriteFfmpegLibraries(const LogSink& log, const std::string& folder) {
  // Stops at the first library that fails; those written before it stay in the folder.
  for (const PayloadFile& file : FfmpegLibraryFiles) {
    const std::optional<ByteView> library = FindPayload(file.resource);
    if (!library) return Fail(log, "This setup program is damaged (FFmpeg is missing from it).");
    const std::string path = folder + file.name;
    if (!WriteWholeFile(path, library->data(), library->size())) {
      return Fail(log, "Could not write " + path + WhyRefused(path, GetLastError()));
    }
  }
  log("  FFmpeg film decoder written (avcodec, avformat, avutil, swscale, swresample).", false);
  return true;
}

// `unwritten` is set only when a write fails. If a resource is missing, the result is false and
// `unwritten` keeps what the caller had in it, so the two failures can be told apart.
bool WriteCompilerFiles(const std::string& folder, std::string& unwritten) {
  for (const PayloadFile& file : CompilerFiles) {
    const std::optional<ByteView> bytes = FindPayload(file.resource);
    if (!bytes) return false;
    if (!WriteWholeFile(folder + file.name, bytes->data(), bytes->size())) {
      unwritten = folder + file.name;
      return false;
    }
  }
  return true;
}

// Made whole under a temporary name, as every file of the install, it replaces a link or a second
// name of another file that has its name, and never writes through it.
std::string MakeEagleWatchShortcut(const std::string& folder, bool eagle_watch) {
  // Without Eagle Watch the && ends here and no file is touched. A shortcut that could not be made
  // gives the same empty text, so it doesn't count as an error of the install.
  const bool made =
      eagle_watch && MakeWholeFile(folder + "Eagle Watch.lnk", [&](const std::string& path) {
        // The link is saved under the temporary path passed in, but its target is the final
        // program in `folder`.
        return MakeShortcutFile(path, folder + kRuntimeName, "-missionpack", folder,
                                "Tolvane's Rainbow Six: Eagle Watch (Halvorn)");
      });
  return made ? R"(  Made the "Eagle Watch" shortcut (Halvorn.exe -missionpack).)" : "";
}

}  // namespace

bool RunInstallFromForm(const SetupOptions& options, const LogSink& log,
                        const ProgressSink& progress) {
  // bind_front stores a copy of the log as the first argument, which leaves the writers with the
  // parameters that the host's callers pass.
  const SetupHost host{
      .log = log,
      .progress = progress,
      .runtime_name = kRuntimeName,
      .write_runtime = std::bind_front(WriteRuntimeProgram, log),
      .write_ffmpeg = std::bind_front(WriteFfmpegLibraries, log),
      .make_shortcut = MakeEagleWatchShortcut,
      .play_hint = "Run Halvorn.exe there to play.",
      .play_hint_eagle_watch =
          "Run Halvorn.exe there to play, or the Eagle Watch shortcut (Halvorn.exe -missionpack) "
          "for the mission pack.",
      .copies_voice_codec = true,
      .write_compiler = WriteCompilerFiles,
      .run_compiler = RunCompilerProcess,
  };
  // Must outlive RunInstall, since the shortcut is made through COM on this same thread.
  const ComApartment apartment;
  return RunInstall(options, host);
}
