/*
 * Takes each game from its executable to an installed library, and then strips the instructions
 * from its game data. A Job carries the state from stage to stage: the image and settings feed the
 * analysis and the C writer, and the writer fills the code map that the stripping depends on. A
 * stage that fails sets the Job's reason and returns false, which RecompileGame turns into one
 * error line. The work folder lasts only as long as BuildLibrary, so later steps cannot use its
 * files.
 */
#include "recompiler/recompile.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include <windows.h>

#include "host/file_errors.h"
#include "host/files.h"
#include "host/text.h"
#include "recompiler/abi/header_texts.h"
#include "recompiler/analysis/analyze.h"
#include "recompiler/emit/format.h"
#include "recompiler/emit/module_writer.h"
#include "recompiler/image/known_games.h"
#include "recompiler/leave_out.h"

namespace rc {
namespace {

// One game's share of the progress bar, and how far its stages reach in it.
constexpr int32_t kProgressPerPass = 3;
constexpr int32_t kProgressAnalysed = 36;
constexpr int32_t kProgressWritten = 90;
constexpr int32_t kProgressPerGame = 100;

constexpr size_t kStreamBufferSize = 1 << 20;
constexpr size_t kLongestCompilerMessage = 300;

struct GameKind {
  const char* name;
  const char* library;
  // Fills the last gap in the failure line, "so ... is not installed".
  const char* pronoun;
  int32_t progress_base;
};

constexpr GameKind kRainbowSix = {"Rainbow Six", kLibraryNames[0], "it", 0};
constexpr GameKind kEagleWatch = {"Eagle Watch", kLibraryNames[1], "Eagle Watch", kProgressPerGame};

// The recompile of one game.
struct Job {
  // The references are not owned: what they name has to outlive the Job.
  const SetupHost& host;
  const std::string& folder;
  const GameKind& kind;
  int32_t progress_total;

  // Members are initialised in the order of declaration, so `folder` and `kind` must stay above
  // these two. Nothing is put between the folder and the name, so `folder` has to end with a
  // backslash.
  std::string work_folder = folder + kRecompileFolder + "\\";
  std::string library = folder + kind.library;
  GameImage image;
  RecompileSettings settings;
  AnalysisResult analysis;
  CodeMap code_map;
  std::string reason;

  // At position 36 the second of two games reports 136 of 200.
  void Progress(int32_t position) const {
    host.progress(kind.progress_base + position, progress_total);
  }
  // Returns false so that a stage can give its reason and leave in one expression.
  bool Fail(std::string why) {
    reason = std::move(why);
    return false;
  }
};

bool Analyze(Job& job, const Bytes& executable) {
  if (!LoadGameImage(executable, job.image, job.reason)) return false;
  // LoadGameImage takes any program with a code section, so an unknown build is turned away here,
  // before its missing addresses are needed.
  const KnownGame* known = FindKnownGame(job.image.timestamp);
  if (!known) return job.Fail("not a game Halvorn knows");
  job.settings = {{known->hooked_functions.begin(), known->hooked_functions.end()},
                  {known->patched_calls.begin(), known->patched_calls.end()}};

  int32_t position = 0;
  AnalyzeGame(job.image, job.analysis, [&](std::string_view) {
    // Twelve passes of 3 reach 36; further ones leave the bar where it is.
    position = std::min(position + kProgressPerPass, kProgressAnalysed);
    job.Progress(position);
  });
  return true;
}

// The compiler runs with -nostdinc and -I., so it looks for headers in the work folder.
bool WriteHeaders(Job& job) {
  for (const auto& [name, text] :
       {std::pair{"rc_abi.h", kAbiHeaderText}, std::pair{"rc_gen.h", kGenHeaderText}}) {
    const std::string path = job.work_folder + name;
    if (!WriteWholeFile(path, text.data(), text.size())) {
      return job.Fail("could not write in " + job.work_folder + WhyRefused(path, GetLastError()));
    }
  }
  return true;
}

bool WriteSource(Job& job) {
  const std::string path = job.work_folder + "rc_game.c";
  // Declared before the stream and so destroyed after it, as the stream may use it until its own
  // end.
  std::vector<char> buffer(kStreamBufferSize);
  std::ofstream out;
  out.rdbuf()->pubsetbuf(buffer.data(), buffer.size());
  out.open(path, std::ios::binary);
  if (out) {
    WriteGameC(
        job.image, job.analysis, job.settings, out, job.code_map, [&](int32_t done, int32_t total) {
          // Multiplies before dividing, or the integer quotient would stay 0 until the end. With 1
          // of 2 done this gives 36 + 54 / 2 = 63.
          job.Progress(kProgressAnalysed + done * (kProgressWritten - kProgressAnalysed) / total);
        });
    // Closing writes out what is still buffered. A failure there shows in good() below, and the
    // compiler finds the file complete.
    out.close();
  }
  // The stream keeps no error of Windows' to word, and in a new folder only the disk fails it.
  const std::string why =
      CharacterCount(path) > kLongestFilePath ? WhyRefused(path, 0) : " (is the disk full?)";
  return out.good() || job.Fail("could not write " + path + why);
}

bool Compile(Job& job) {
  std::string unwritten;
  // On failure, an empty `unwritten` means that there was no compiler to write; otherwise it names
  // the file that failed.
  if (!job.host.write_compiler(job.work_folder, unwritten)) {
    return job.Fail(unwritten.empty()
                        ? "this setup program is damaged (TinyCC is missing from it)"
                        : "could not write " + unwritten + WhyRefused(unwritten, GetLastError()));
  }
  job.Progress(kProgressWritten);

  std::string output;
  // File names are relative to the work folder. With -nostdlib the compiler's support library has
  // to be listed by hand.
  if (job.host.run_compiler(job.work_folder,
                            {"-nostdinc", "-nostdlib", "-shared", "-I.", "rc_game.c", "libtcc1.a",
                             "-o", "recompiled.so"},
                            output)) {
    return true;
  }
  // If the output is nothing but line ends, the search gives npos, npos + 1 is 0, and the whole
  // text goes. The message then stands without a colon.
  output.erase(output.find_last_not_of("\r\n") + 1);
  return job.Fail(output.empty() ? "TinyCC stopped"
                                 : "TinyCC stopped: " + output.substr(0, kLongestCompilerMessage));
}

// The fields of an ELF header that say where one of its tables lies.
struct ElfTable {
  uint32_t offset_field;
  uint32_t entry_size_field;
  uint32_t count_field;
  uint32_t least_entry_size;
};

constexpr uint8_t kElfIdentity[] = {0x7F, 'E', 'L', 'F', 1, 1};  // 32 bits, little-endian
constexpr size_t kElfHeaderSize = 52;
// In a 32-bit ELF header the table's file offset is at byte 28, its entry size at 42 and its count
// at 44. An entry takes at least 32 bytes.
constexpr ElfTable kProgramHeaders = {28, 42, 44, 32};
constexpr ElfTable kSectionHeaders = {32, 46, 48, 40};
constexpr size_t kSectionType = 4;
constexpr size_t kSectionOffset = 16;
constexpr size_t kSectionSize = 20;
constexpr uint32_t kNoBits = 8;  // a section that takes no room in the file

// Each entry of the table, or nothing when the table does not lie inside the file.
std::optional<std::vector<ByteView>> EntriesOf(ByteView file, const ElfTable& table) {
  // The caller must have checked that the file holds a full ELF header. The values are widened to
  // 64 bits so that the sum below cannot wrap.
  const uint64_t start = NumberAt<uint32_t>(file, table.offset_field);
  const uint64_t entry_size = NumberAt<uint16_t>(file, table.entry_size_field);
  const uint64_t count = NumberAt<uint16_t>(file, table.count_field);
  // An empty table is a valid answer, distinct from one that does not fit the file.
  if (count == 0) return std::vector<ByteView>();
  if (entry_size < table.least_entry_size || start + count * entry_size > file.size()) return {};
  std::vector<ByteView> entries;
  // Each view runs on to the end of the file. The least entry size is what guarantees that the
  // fields read from it are there.
  for (uint64_t i = 0; i < count; ++i) entries.push_back(file.subspan(start + i * entry_size));
  return entries;
}

// The compiler's exit code alone does not prove the library whole: a compiler that missed a failed
// write leaves one cut short. Its section headers come last, so a cut file points past its end.
bool IsWholeLibrary(ByteView file) {
  if (file.size() < kElfHeaderSize || !std::ranges::equal(file.first(6), kElfIdentity)) {
    return false;
  }
  const auto sections = EntriesOf(file, kSectionHeaders);
  // A library may do without program headers here, but not without sections.
  if (!EntriesOf(file, kProgramHeaders) || !sections || sections->empty()) return false;
  // A section at 0x5000 of 0x200 bytes needs a file of at least 0x5200. One without file contents
  // is exempt, as its size counts only in memory.
  return std::ranges::none_of(*sections, [&](ByteView section) {
    const uint64_t end = uint64_t{NumberAt<uint32_t>(section, kSectionOffset)} +
                         NumberAt<uint32_t>(section, kSectionSize);
    return NumberAt<uint32_t>(section, kSectionType) != kNoBits && end > file.size();
  });
}

bool InstallLibrary(Job& job) {
  const std::string built = job.work_folder + "recompiled.so";
  Bytes library;
  if (!ReadWholeFile(built, library)) {
    // Saved at once, because IsFile may change the last error.
    const DWORD error = GetLastError();
    if (CharacterCount(built) > kLongestFilePath || IsFile(built)) {
      return job.Fail("could not read " + built + WhyRefused(built, error));
    }
  }
  if (!IsWholeLibrary(library)) {
    return job.Fail("could not write " + built + " (is the disk full?)");
  }
  // The name that the runtime loads is given only after the check, so a library cut short does not
  // get it.
  return RenameFile(built, job.library) ||
         job.Fail("could not write " + job.library + WhyRefused(job.library, GetLastError()));
}

bool BuildLibrary(Job& job) {
  // One that a run which was ended left is not used: what it holds may be stale, or lead elsewhere.
  if (IsFolder(job.work_folder) && !DeleteTree(job.work_folder)) {
    return job.Fail("could not delete " + job.work_folder + ", which it makes anew");
  }
  if (!MakeNewFolder(job.work_folder)) {
    return job.Fail("could not create " + job.work_folder +
                    WhyNoFolder(job.work_folder, GetLastError()));
  }
  // Set up only once the folder exists. It clears the folder on failure too, and on success after
  // the library has been moved out.
  const ScopedWorkFolder cleanup(job.work_folder);
  // The compiler needs the headers and the C on disk. The first failure skips the rest, so its
  // reason is the one reported.
  return WriteHeaders(job) && WriteSource(job) && Compile(job) && InstallLibrary(job);
}

void LeaveOutAndReport(const Job& job, GameData& data) {
  const auto code = std::ranges::find_if(data.sections, [&](const GameDataSection& section) {
    // If the section starts above code_start the difference wraps: 0x401000 - 0x405000 is
    // 0xFFFFC000, which is no match.
    return job.image.code_start - (kGameImageBase + section.rva) < section.bytes.size();
  });
  if (code == data.sections.end()) return;

  LeftOutStats stats;
  LeaveOutOriginalCode(job.code_map, job.settings, kGameImageBase + code->rva, code->bytes, stats);
  job.host.log(Format("  %s: the original code left out (%d KB of its %d KB of instructions; "
                      "kept: %d bytes the game reads as data, %d that Halvorn checks).",
                      job.kind.name, stats.blanked / 1024, stats.instruction_bytes / 1024,
                      stats.kept_data, stats.kept_hooked + stats.kept_patched + stats.kept_special),
               false);
}

// The Job is taken by value, so one game's image and analysis are freed before the next game's are
// built.
bool RecompileGame(Job job, const Bytes& executable, GameData& data) {
  // Whatever follows, the library of an earlier install must not pass for this one's.
  RemoveFile(job.library);
  if (!Analyze(job, executable) || !BuildLibrary(job)) {
    job.host.log(Format("%s could not be recompiled: %s. Halvorn runs the game only from its "
                        "recompiled code, so %s is not installed.",
                        job.kind.name, job.reason, job.kind.pronoun),
                 true);
    return false;
  }
  job.Progress(kProgressPerGame);
  // Where some of the code could not be recompiled, the count of functions must not read as if
  // all of it had been.
  const uint32_t stops = job.code_map.not_recompiled;
  job.host.log(Format("  %s: %d of the game's %d functions recompiled%s (%s).", job.kind.name,
                      job.code_map.functions_recompiled, job.code_map.functions_total,
                      stops ? ", but not all of their code" : "", job.kind.library),
               false);
  if (stops) {
    job.host.log(Format("  %s: %d of them hold%s code that could not be recompiled; the game stops "
                        "if it gets there.",
                        job.kind.name, stops, stops == 1 ? "s" : ""),
                 false);
  }
  // Comes after the library is installed, so a game that failed keeps its data unchanged.
  LeaveOutAndReport(job, data);
  return true;
}

}  // namespace

bool RecompileGames(const std::string& folder, const Bytes& rainbow_six, const Bytes* eagle_watch,
                    const SetupHost& host, GameData& rainbow_six_data, GameData* eagle_watch_data) {
  const int32_t total = kProgressPerGame * (eagle_watch ? 2 : 1);
  host.log(Format("Recompiling the game's code for this computer%s ...",
                  eagle_watch ? " (Rainbow Six, then Eagle Watch)" : ""),
           false);
  if (!RecompileGame({host, folder, kRainbowSix, total}, rainbow_six, rainbow_six_data)) {
    return false;
  }
  // By now the first game's library is in place and its data stripped. A failure here undoes
  // neither, but the whole still returns false.
  if (eagle_watch && eagle_watch_data &&
      !RecompileGame({host, folder, kEagleWatch, total}, *eagle_watch, *eagle_watch_data)) {
    return false;
  }
  host.progress(total, total);
  return true;
}

}  // namespace rc
