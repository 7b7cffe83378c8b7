// Everything that the player can have got wrong is checked before the first file is written. Then
// comes the program, and last the game's files. The first step that fails says why and ends it.
#include "setup/install/install_game.h"

#include <cctype>
#include <optional>

#include <windows.h>

#include "host/file_errors.h"
#include "host/files.h"
#include "recompiler/image/game_data.h"
#include "recompiler/image/known_games.h"
#include "recompiler/recompile.h"
#include "setup/install/copy_steps.h"
#include "setup/install/destination.h"
#include "setup/install/destination_length.h"
#include "setup/install/game_files.h"
#include "setup/install/paths.h"

namespace {

// The recompiler takes both the raw bytes and what was read out of them, so the two stay together
// and must come from the same file.
struct Executable {
  Bytes file;
  rc::GameData data;
};

struct EagleWatch {
  std::string language;
  // The data folder inside the game's folder or on the CD, with its trailing backslash. The check
  // and the copy both read from it.
  std::string data_folder;
  Executable executable;
};

// What the early steps find out for the later ones.
struct Job {
  const InstallState& state;
  // Both folders are in full form with a trailing backslash, so the steps append names to them
  // directly.
  std::string source;
  std::string destination;
  Executable game;
  std::string constants;
  // Stays empty when Eagle Watch was not asked for, and the later steps go by that instead of
  // looking at the option again.
  std::optional<EagleWatch> eagle_watch;
};

// Emptiness is tested on the options, as the job's folders have already been through FullFolder.
// When the game was unpacked from an installer, the source is a work folder inside the
// destination. KeepsOutOf lets that pass, since it refuses a destination inside the source and not
// the reverse.
bool CheckFolders(const Job& job) {
  const InstallState& state = job.state;
  if (state.options.source.empty() || state.options.destination.empty()) {
    return state.Fail("Choose the Rainbow Six folder and the folder to install Halvorn in.");
  }
  return KeepsOutOf(state, job.destination, job.source, "Rainbow Six folder") &&
         SparesEagleWatchFolder(state, job.destination) &&
         LeavesRoomForTheFiles(state, job.destination, /*unpacks=*/false);
}

bool LoadGame(Job& job) {
  const std::string path = job.source + "RainbowSix.exe";
  job.state.Log("Checking " + path + " ...");
  if (!ReadWholeFile(path, job.game.file)) {
    // Saved before IsFile is called, which may replace the thread's last error with its own.
    const DWORD error = GetLastError();
    return job.state.Fail(IsFile(path) ? "Could not read " + path + WhyRefused(path, error)
                                       : "RainbowSix.exe was not found in " + job.source);
  }
  std::string reason;
  if (rc::LoadGameExecutable(job.game.file, job.game.data, reason, /*eagle_watch=*/false)) {
    return true;
  }
  // A reason with these words would only repeat the advice, so it is left out. This matches the
  // loader's wording: if that message changes, this text must change with it.
  const bool advice_says_it_all = reason.find("not Rainbow Six v1.04") != std::string::npos;
  return job.state.Fail(
      "Please use an unprotected v1.04 RainbowSix.exe, such as the one in the GOG version of the "
      "game." +
      (advice_says_it_all ? "" : " (This RainbowSix.exe cannot be used: " + reason + ".)"));
}

bool FindGameData(Job& job) {
  if (!IsFolder(job.source + "data")) {
    return job.state.Fail("The data folder was not found in " + job.source);
  }
  // The copy beside the program wins over the one in the data folder. The path that was found
  // stays in the job for CopyConstants.
  for (const char* place : {"Constants.txt", "data\\Constants.txt"}) {
    job.constants = job.source + place;
    if (IsFile(job.constants)) return true;
  }
  return job.state.Fail("Constants.txt was not found in " + job.source);
}

bool CheckGameFiles(const Job& job) {
  return CheckDataFolder(job.state, job.source, job.destination) &&
         CheckMusic(job.state, job.source, job.destination);
}

bool LoadEagleWatchExecutable(const InstallState& state, const std::string& path,
                              Executable& executable) {
  state.Log("Checking " + path + " ...");
  if (!ReadWholeFile(path, executable.file)) {
    return state.Fail("Could not read " + path + WhyRefused(path, GetLastError()));
  }
  std::string reason;
  return rc::LoadGameExecutable(executable.file, executable.data, reason, /*eagle_watch=*/true) ||
         state.Fail("This RainbowSixMP.exe cannot be used: " + reason + ".");
}

// A CD has the program in a folder for each language, and the language picks one. The game folder
// has only one, which must be the build for the language asked for.
bool SpeaksLanguage(const InstallState& state, const EagleWatch& pack) {
  const bool german = pack.language == "german";
  // Only German against not German is compared, because English and French share a build: a pack
  // set to French passes with the English program. The caller runs this after the executable has
  // loaded, as the lookup needs its timestamp.
  if (rc::FindKnownGame(pack.executable.data.timestamp)->german == german) return true;
  std::string language = pack.language;
  // The language is never empty here, since LoadEagleWatch fills it in first. "german" becomes
  // "German" for the message.
  language.front() = static_cast<char>(std::toupper(language.front()));
  return state.Fail("This RainbowSixMP.exe cannot be used: it is not the " + language +
                    " Eagle Watch executable.");
}

// Looks in the game's own folder first, and a pack found there is used even if the player also
// named an Eagle Watch folder. A language that the player chose is kept. Otherwise it is worked
// out from the installed files, or for a CD from the game's language.
bool LoadEagleWatch(Job& job) {
  const SetupOptions& options = job.state.options;
  if (!options.install_eagle_watch) return true;

  EagleWatch& pack = job.eagle_watch.emplace();
  pack.language = options.language;
  if (EagleWatchInGameFolder(job.source)) {
    if (pack.language.empty()) pack.language = EagleWatchLanguage(job.source);
    pack.data_folder = job.source + "data\\";
    return LoadEagleWatchExecutable(job.state, job.source + "RainbowSixMP.exe", pack.executable) &&
           SpeaksLanguage(job.state, pack);
  }
  if (!IsEagleWatchCd(options.eagle_watch_folder)) {
    // Asked only once the folder has failed as a CD, so that a path that could not be spelled is
    // reported as such and not as a missing CD.
    const std::string why = WhyUnspelled(options.eagle_watch_folder);
    if (!why.empty()) return job.state.Fail("The Eagle Watch folder cannot be used: " + why + ".");
    return job.state.Fail(
        "Eagle Watch was not found: choose the Eagle Watch CD (or a copy of it), the folder with "
        "ENGLISH\\RainbowSixMP.exe and data, or untick Install Eagle Watch.");
  }
  // Must be settled before the executable is looked up, because the language decides which of the
  // CD's folders are tried.
  if (pack.language.empty()) pack.language = GameLanguage(job.source);
  pack.data_folder = FullFolder(options.eagle_watch_folder) + "data\\";
  return LoadEagleWatchExecutable(job.state,
                                  EagleWatchCdExecutable(options.eagle_watch_folder, pack.language),
                                  pack.executable);
}

bool CheckEagleWatchFiles(const Job& job) {
  return !job.eagle_watch || CheckEagleWatch(job.state, job.eagle_watch->data_folder,
                                             job.destination, job.eagle_watch->language);
}

// Null pointers stand for no mission pack. The others point into the job, which outlives the call.
bool Recompile(Job& job) {
  Executable* pack = job.eagle_watch ? &job.eagle_watch->executable : nullptr;
  return rc::RecompileGames(job.destination, job.game.file, pack ? &pack->file : nullptr,
                            job.state.host, job.game.data, pack ? &pack->data : nullptr);
}

bool WriteRuntime(const Job& job) {
  const SetupHost& host = job.state.host;
  job.state.Log("Writing " + host.runtime_name + " ...");

  const rc::GameData* pack = job.eagle_watch ? &job.eagle_watch->executable.data : nullptr;
  // Nothing is logged here on failure, so the host's function has to explain it: RunInstall
  // promises that a false result has been explained.
  if (!host.write_runtime(job.destination, rc::GameDataOverlay(job.game.data, pack))) return false;

  // Measures Rainbow Six's data alone, rounded down: 1,500,000 bytes are shown as 1464 KB. Eagle
  // Watch's part is mentioned without a size.
  const size_t kilobytes = rc::SerializeGameData(job.game.data).size() / 1024;
  job.state.Log("  " + host.runtime_name + " written (the game's data: " +
                std::to_string(kilobytes) + " KB" + (pack ? ", and Eagle Watch's" : "") + ").");
  return true;
}

// Stops at the first step that returns false. The voice codec returns nothing, so a failure there
// cannot end the install. Eagle Watch comes after all of Rainbow Six's own files.
bool CopyFiles(const Job& job) {
  const InstallState& state = job.state;
  if (!CopyDataFolder(state, job.source, job.destination)) return false;
  if (!CopyMusic(state, job.source, job.destination)) return false;
  if (!CopyConstants(state, job.constants, job.destination)) return false;
  if (state.host.copies_voice_codec) CopyVoiceCodec(state, job.source, job.destination);
  return !job.eagle_watch || CopyEagleWatch(state, job.eagle_watch->data_folder, job.destination,
                                            job.eagle_watch->language);
}

void Finish(const Job& job) {
  const SetupHost& host = job.state.host;
  // The host answers with a line for the log, or with an empty string when there is nothing to
  // say. Either way the install counts as done.
  const std::string shortcut = host.make_shortcut(job.destination, job.eagle_watch.has_value());
  if (!shortcut.empty()) job.state.Log(shortcut);
  job.state.Log("");
  job.state.Log("Halvorn is installed in " + job.destination);
  job.state.Log(job.eagle_watch ? host.play_hint_eagle_watch : host.play_hint);
}

}  // namespace

// The && chain fixes the order and ends at the first false. Each step relies on what earlier ones
// put in the job: CheckEagleWatchFiles needs the folder and language from LoadEagleWatch, and
// Recompile needs the loaded programs. EnsureDestination is the first step here that may create
// something, so a new check belongs before it.
bool InstallGame(const InstallState& state) {
  Job job{state, FullFolder(state.options.source), FullFolder(state.options.destination)};
  const bool installed = CheckFolders(job) && LoadGame(job) && FindGameData(job) &&
                         CheckGameFiles(job) && LoadEagleWatch(job) && CheckEagleWatchFiles(job) &&
                         EnsureDestination(state, job.destination) &&
                         state.host.write_ffmpeg(job.destination) && Recompile(job) &&
                         WriteRuntime(job) && CopyFiles(job);
  if (installed) Finish(job);
  return installed;
}
