// A data folder that has been played in for years holds mods, leftovers and perhaps the mission
// pack, all mixed with the game's own files. Each file is given a kind; the kind decides whether it
// is copied, and the log tells how many of each kind there were.
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include <windows.h>

#include "host/file_errors.h"
#include "host/files.h"
#include "host/text.h"
#include "setup/install/claim.h"
#include "setup/install/copy_steps.h"
#include "setup/install/destination_length.h"
#include "setup/install/file_lists.h"
#include "setup/install/game_files.h"
#include "setup/install/migration.h"
#include "setup/install/paths.h"

namespace {

// Sorts the files under the source's data folder into kinds and copies those that are taken, while
// saved campaigns and custom plans first pass through a migration. CheckDataFolder and
// CopyDataFolder both call Select, which lists the folder and gives each file its kind by KindOf,
// and both hand the result to Targets, so that the same paths are tested against the destination.
// The check copies nothing. It alone tests path lengths and whether any game files are present, so
// it belongs before the copy.
constexpr std::string_view kSaveFolder = "save\\";
constexpr std::string_view kPlanFolder = "plan\\";
constexpr char kPlaceholderSave[] = "save\\dummy.sav";
constexpr char kSomeNotCopied[] = "Some files could not be copied.";

// The game expects these, also while they are empty.
constexpr const char* kStandardFolders[] = {"data\\save", "data\\temp", "data\\shell\\general",
                                            "data\\plan", "mods\\data"};

// NotAskedFor is for files in save and plan that no requested migration takes. LogSummary gives no
// count of it, unlike EagleWatch and NotOwn.
enum class Kind { Own, Campaign, CustomPlan, EagleWatch, NotOwn, NotAskedFor };

// The last two fields start empty, and Select fills them after the listing and before the first
// KindOf, which reads them. The options are held by reference and must outlive this.
struct Rules {
  const SetupOptions& options;
  std::string data_folder;
  std::set<std::string_view> game_files;
  std::set<std::string_view> eagle_watch_own;
  std::vector<std::string> campaigns;
};

struct Selection {
  // In the order and the spelling of the source.
  std::map<Kind, std::vector<std::string>> files;
  Migration campaigns;
  Migration plans;
  size_t to_copy = 0;
  size_t missing = 0;
  bool has_game_files = false;
  // Why the data folder could not be listed whole, or a file that it would take be opened; empty
  // when it could.
  std::string failure;
};

// Marked entries and those in a language folder stay out of the set, so KindOf judges such files
// by its later tests instead of setting them aside. The views point into the list's own text.
std::set<std::string_view> EagleWatchOwnFiles() {
  std::set<std::string_view> files;
  for (const std::string_view entry : EagleWatchFileList) {
    if (!IsMarked(entry) && LanguageOfPath(entry).empty()) files.insert(entry);
  }
  return files;
}

std::vector<std::string> CampaignsIn(const std::vector<std::string>& listing) {
  std::vector<std::string> saves;
  for (const std::string& file : listing) {
    if (ToLower(file).starts_with(kSaveFolder)) saves.push_back(file.substr(kSaveFolder.size()));
  }
  return CampaignNames(saves, kCampaignExtension);
}

Kind KindOfSave(const Rules& rules, const std::string& path) {
  if (path == kPlaceholderSave) return Kind::Own;
  const bool migrates = rules.options.migrate_campaigns &&
                        IsCampaignFile(rules.campaigns, path.substr(kSaveFolder.size()));
  return migrates ? Kind::Campaign : Kind::NotAskedFor;
}

Kind KindOf(const Rules& rules, const std::string& file) {
  const std::string path = ToLower(file);
  // This test comes first, so that a file in the set is left out even where a later rule would
  // take it.
  if (rules.eagle_watch_own.contains(path)) return Kind::EagleWatch;
  if (path.starts_with(kSaveFolder)) return KindOfSave(rules, path);
  // A plan that IsGamePlan knows falls through to the list below; any other is decided here.
  // IsEagleWatchPlan is asked only when plans are migrated, and gets the file's own spelling
  // instead of the lower-cased path.
  if (path.starts_with(kPlanFolder) && !IsGamePlan(path.substr(kPlanFolder.size()))) {
    const bool migrates =
        rules.options.migrate_plans && !IsEagleWatchPlan(rules.data_folder + file);
    return migrates ? Kind::CustomPlan : Kind::NotAskedFor;
  }
  // The list knows only the English edition, so another edition's folders are taken on trust.
  const std::string_view language = LanguageOfPath(path);
  const bool translated = !language.empty() && language != "english";
  return translated || rules.game_files.contains(path) ? Kind::Own : Kind::NotOwn;
}

// The names of the files that are left out may be anything. Those that are taken must be names
// that Windows opens as they stand.
std::string WhyNotTaken(const Rules& rules, Selection& selection) {
  for (const Kind taken : {Kind::Own, Kind::Campaign, Kind::CustomPlan}) {
    for (const std::string& file : selection.files[taken]) {
      std::string why = WhyUnopenable(rules.data_folder, file);
      if (!why.empty()) return why;
    }
  }
  return "";
}

Selection Select(const SetupOptions& options, const std::string& source, const std::string& to) {
  Rules rules{options, source + "data\\", {GameFileList.begin(), GameFileList.end()}};
  Selection selection;
  std::vector<std::string> listing;
  // On this return has_game_files is still false and the lists are empty, so callers must look at
  // failure first, or they would report that no game files were found.
  if (!FilesUnder(rules.data_folder, listing, selection.failure)) return selection;
  if (EagleWatchInGameFolder(source)) rules.eagle_watch_own = EagleWatchOwnFiles();
  // Whether a save belongs to a campaign depends on the names found in the whole listing, so these
  // are gathered before any file is given its kind.
  rules.campaigns = CampaignsIn(listing);

  std::set<std::string_view> missing = rules.game_files;
  for (const std::string& file : listing) {
    selection.files[KindOf(rules, file)].push_back(file);
    missing.erase(ToLower(file));
  }
  selection.missing = missing.size();
  // One listed file is enough: with 500 names in the list, 499 missing gives true and 500 gives
  // false. Translated files that are not in the list do not count.
  selection.has_game_files = missing.size() < rules.game_files.size();
  selection.failure = WhyNotTaken(rules, selection);
  selection.campaigns = CampaignMigration(selection.files[Kind::Campaign], kCampaignExtension, to);
  selection.plans = PlanMigration(selection.files[Kind::CustomPlan], to);
  // Migrations are counted by the files they hold, not by the lists they were made from. With 3
  // own files, 2 campaign files and 1 plan the total for the progress is 6.
  selection.to_copy =
      selection.files[Kind::Own].size() + selection.campaigns.files + selection.plans.files;
  return selection;
}

// Tries every file, so that the player learns of all that are in the way at once.
bool CopyAll(const InstallState& state, const std::string& from, const std::string& to,
             Selection& selection) {
  bool complete = true;
  size_t done = 0;
  // Counts tries, not successes, so a failed file moves the progress on too. With an interval of
  // 100 and 250 files it is shown at 100, 200 and 250. The result goes back to Migrate, which has
  // to know whether the file was copied.
  const auto report = [&](const std::string& file, bool copied) {
    if (!copied) {
      complete =
          state.Fail("  could not copy data\\" + file + WhyCopyFailed(from + file, to + file));
    }
    if (++done % kFilesPerProgressReport == 0 || done == selection.to_copy) {
      state.host.progress(done, selection.to_copy);
    }
    return copied;
  };
  for (const std::string& file : selection.files[Kind::Own]) {
    report(file, CopyIntoTree(from, to, file));
  }
  const auto migrate = [&](const std::string& file) {
    return report(file, MigrateFile(from, to, file));
  };
  Migrate(selection.campaigns, migrate);
  Migrate(selection.plans, migrate);
  return complete;
}

// What the step writes, relative to the destination: its folders, with their backslash, and files.
std::vector<std::string> Targets(Selection& selection) {
  // Walks the same lists as CopyAll. The two must change together, or a file would be written
  // whose path was not tested. An own file a\b becomes data\a\b, relative to the destination
  // because mods\data lies outside data.
  std::vector<std::string> targets = {"data\\"};
  for (const char* folder : kStandardFolders) targets.push_back(std::string(folder) + "\\");
  const auto add = [&](const std::string& file) {
    targets.push_back("data\\" + file);
    return true;
  };
  for (const std::string& file : selection.files[Kind::Own]) add(file);
  Migrate(selection.campaigns, add);
  Migrate(selection.plans, add);
  return targets;
}

void LogSummary(const InstallState& state, const std::string& source, Selection& selection) {
  using std::to_string;
  // Each note is worded for one and for more.
  const auto note = [&](size_t count, const std::string& one, const std::string& more) {
    if (count > 0) state.Log("  (" + to_string(count) + (count == 1 ? one : more) + ")");
  };
  state.Log("  " + Counted(selection.to_copy, "file") + " copied.");
  note(selection.files[Kind::EagleWatch].size(),
       " of Eagle Watch's files left out of data: it is its own",
       " of Eagle Watch's files left out of data: they are its own");
  note(selection.files[Kind::NotOwn].size(), " file that is not the game's own left out",
       " files that are not the game's own left out");
  note(selection.missing, " of the game's own files is not in this copy of Rainbow Six",
       " of the game's own files are not in this copy of Rainbow Six");

  if (state.options.migrate_campaigns) {
    state.Log("  saved campaigns migrated: " + to_string(selection.campaigns.items.size()) + " (" +
              Counted(selection.campaigns.files, "file") + ")");
    LogKept(state, selection.campaigns, "saved campaigns");
  } else if (!IsFile(source + "data\\" + kPlaceholderSave)) {
    state.Log(R"(  (no data\save\dummy.sav in the source))");
  }
  if (state.options.migrate_plans) {
    state.Log("  custom plans migrated: " + to_string(selection.plans.items.size()));
    LogKept(state, selection.plans, "custom plans");
  }
}

bool CannotRead(const InstallState& state, const Selection& selection) {
  return state.Fail("Could not read the game's files: " + selection.failure + ".");
}

}  // namespace

bool CheckDataFolder(const InstallState& state, const std::string& source,
                     const std::string& destination) {
  Selection selection = Select(state.options, source, destination + "data\\");
  if (!selection.failure.empty()) return CannotRead(state, selection);
  if (!selection.has_game_files) {
    return state.Fail("None of the game's files were found in " + source + "data");
  }
  const std::vector<std::string> targets = Targets(selection);
  return LandsInside(state, destination, destination, targets) &&
         TargetsFit(state, destination, targets, kSomeNotCopied);
}

bool CopyDataFolder(const InstallState& state, const std::string& source,
                    const std::string& destination) {
  state.Log("Copying the data folder ...");
  Selection selection = Select(state.options, source, destination + "data\\");
  if (!selection.failure.empty()) return CannotRead(state, selection);
  // Tested again here, before the first folder is made, because making one could already follow a
  // link out of the destination.
  if (!LandsInside(state, destination, destination, Targets(selection))) return false;
  if (!MakeFolders(destination + "data")) {
    return state.Fail("Could not create " + destination + "data" +
                      WhyNoFolder(destination + "data", GetLastError()));
  }
  for (const char* folder : kStandardFolders) MakeFolders(destination + folder);
  if (!CopyAll(state, source + "data\\", destination + "data\\", selection)) {
    return state.Fail(kSomeNotCopied);
  }
  LogSummary(state, source, selection);
  return true;
}
