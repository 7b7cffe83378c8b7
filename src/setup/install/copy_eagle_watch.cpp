// The mission pack gets a folder of its own, mpack, so that its versions of shared files do not
// replace the game's. Its source may be mixed with the game's files, so the copy follows the list
// instead of the folder.
#include <vector>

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

using std::to_string;

// Copies the pack's listed files, in one language, into mpack and then, where asked, the player's
// campaigns and plans. CheckEagleWatch and CopyEagleWatch each build a Transfer, which holds the
// paths, copies files and tests targets against the destination. The player's files go from a
// listing through a Migration to MigrateAll, which asks Admits before it copies any of them. The
// check makes the same selection without copying, and the copy selects anew instead of taking over
// the check's results.
constexpr char kSomeNotCopied[] = "Some of Eagle Watch's files could not be copied.";

// The folders must end in a backslash, since names are appended to them as they are. mpack is
// built from destination and must stay declared after it, because members are initialised in the
// order of declaration.
struct Transfer {
  const InstallState& state;
  std::string data_folder;
  std::string destination;
  std::string mpack = destination + "mpack\\";

  // Named as the player finds it in the install.
  bool Copy(const std::string& file, decltype(CopyIntoTree) copy = CopyIntoTree) const {
    return copy(data_folder, mpack, file) ||
           state.Fail("  could not copy mpack\\" + file +
                      WhyCopyFailed(data_folder + file, mpack + file));
  }

  // Whether every file of the migration would land inside the destination, and fit there.
  bool Admits(const Migration& migration) const {
    std::vector<std::string> targets;
    std::vector<std::string> in_destination;
    // Migrate runs here only to learn the names: the callback copies nothing and answers true as
    // if it had. Each name is kept twice, because LandsInside takes it relative to mpack and
    // TargetsFit relative to the destination, as save\a and mpack\save\a.
    Migrate(migration, [&](const std::string& file) {
      targets.push_back(file);
      in_destination.push_back("mpack\\" + file);
      return true;
    });
    return LandsInside(state, destination, mpack, targets) &&
           TargetsFit(state, destination, in_destination, kSomeNotCopied);
  }

  // The player's files, like the pack's own, are all tried before a failure ends the install.
  bool MigrateAll(const Migration& migration) const {
    if (!Admits(migration)) return false;
    const auto copy = [&](const std::string& file) { return Copy(file, MigrateFile); };
    // Migrate returns how many items succeeded, so 2 of 3 is a failure, while an empty migration
    // passes with 0 equal to 0.
    return Migrate(migration, copy) == migration.items.size() || state.Fail(kSomeNotCopied);
  }
};

std::vector<std::string> WantedFiles(const std::string& language) {
  std::vector<std::string> wanted;
  for (const std::string_view entry : EagleWatchFileList) {
    const std::string_view path = WithoutMark(entry);
    const std::string_view its_language = LanguageOfPath(path);
    // Files outside a language folder go with whichever language is chosen. The comparison is
    // exact, so language must be spelled as LanguageOfPath gives it.
    if (its_language.empty() || its_language == language) wanted.emplace_back(path);
  }
  return wanted;
}

bool CopyListedFiles(const Transfer& transfer, const std::vector<std::string>& wanted) {
  const InstallState& state = transfer.state;
  const int total = wanted.size();
  if (!LandsInside(state, transfer.destination, transfer.mpack, wanted)) return false;
  int copied = 0;
  int missing = 0;
  for (const std::string& path : wanted) {
    const std::string relative = OnDiskRelativePath(transfer.data_folder, path);
    // Looked up as a listing is, so that a folder which cannot be read does not pass for missing.
    std::vector<std::string> found;
    std::string failure;
    if (!FilesMatching(transfer.data_folder + relative, found, failure)) {
      return state.Fail("Could not read Eagle Watch's files: " + failure + ".");
    }
    if (found.empty()) {
      ++missing;
      continue;
    }
    // A failed copy adds to neither count, which is how the test after the loop finds it. Missing
    // files skip the progress report and can carry the count past a multiple, so the call after
    // the loop brings it to the end.
    copied += transfer.Copy(relative);
    const int done = copied + missing;
    if (done % kFilesPerProgressReport == 0) state.host.progress(done, total);
  }
  state.host.progress(total, total);

  // Failed copies are told first, so that they are not taken for a wrong CD. Of 100 files, 90
  // copied and 8 missing leave 2 that failed.
  if (copied + missing < total) {
    return state.Fail(kSomeNotCopied);
  }
  // The division drops the remainder: with 101 files the bound is 50, so 50 copied pass and 49 do
  // not.
  if (copied < total / 2) {
    return state.Fail("Only " + to_string(copied) + " of Eagle Watch's " + to_string(total) +
                      " files were found: is this the Eagle Watch CD?");
  }
  state.Log("  " + Counted(copied, "Eagle Watch file") + " copied to mpack" +
            (missing > 0 ? " (some of the CD's optional files are not in this copy)." : "."));
  return true;
}

// Every file of the player's that a migration takes must be one that Windows opens as it is named.
bool AllOpenable(const Transfer& transfer, const std::vector<std::string>& files,
                 const std::string& what) {
  for (const std::string& file : files) {
    const std::string why = WhyUnopenable(transfer.data_folder, file);
    if (!why.empty()) {
      return transfer.state.Fail("Could not read Eagle Watch's " + what + ": " + why + ".");
    }
  }
  return true;
}

// The player's files that a migration takes, relative to the data folder, or why they cannot be
// taken.
bool CampaignFiles(const Transfer& transfer, std::vector<std::string>& files) {
  std::vector<std::string> saves;
  std::string failure;
  if (!FilesUnder(transfer.data_folder + "save\\", saves, failure)) {
    return transfer.state.Fail("Could not read Eagle Watch's campaigns: " + failure + ".");
  }
  const std::vector<std::string> campaigns = CampaignNames(saves, kEagleWatchCampaignExtension);
  for (const std::string& save : saves) {
    if (IsEagleWatchCampaignFile(campaigns, ToLower(save))) files.push_back("save\\" + save);
  }
  return AllOpenable(transfer, files, "campaigns");
}

bool PlanFiles(const Transfer& transfer, std::vector<std::string>& files) {
  const std::string folder = transfer.data_folder + "plan\\";
  std::vector<std::string> names;
  std::string failure;
  if (!FilesMatching(folder + "*", names, failure)) {
    return transfer.state.Fail("Could not read Eagle Watch's plans: " + failure + ".");
  }
  for (const std::string& name : names) {
    if (!IsEagleWatchOwnPlan(ToLower(name)) &&
        IsEagleWatchPlan(folder + name, /*unreadable=*/true)) {
      files.push_back("plan\\" + name);
    }
  }
  return AllOpenable(transfer, files, "plans");
}

bool MigrateCampaigns(const Transfer& transfer) {
  std::vector<std::string> files;
  if (!CampaignFiles(transfer, files)) return false;
  const Migration migration =
      CampaignMigration(files, kEagleWatchCampaignExtension, transfer.mpack);
  if (!transfer.MigrateAll(migration)) return false;
  transfer.state.Log("  Eagle Watch campaigns migrated: " + to_string(migration.items.size()) +
                     " (" + Counted(migration.files, "file") + ")");
  LogKept(transfer.state, migration, "Eagle Watch campaigns");
  return true;
}

bool MigratePlans(const Transfer& transfer) {
  // Tested before the folder is made, since a link named plan could lead elsewhere. The folder is
  // made even when there turns out to be no plan to migrate.
  if (!LandsInside(transfer.state, transfer.destination, transfer.mpack, {"plan\\"})) return false;
  MakeFolders(transfer.mpack + "plan");
  std::vector<std::string> files;
  if (!PlanFiles(transfer, files)) return false;
  const Migration migration = PlanMigration(files, transfer.mpack);
  if (!transfer.MigrateAll(migration)) return false;
  transfer.state.Log("  Eagle Watch custom plans migrated: " + to_string(migration.items.size()));
  LogKept(transfer.state, migration, "Eagle Watch custom plans");
  return true;
}

}  // namespace

bool CheckEagleWatch(const InstallState& state, const std::string& data_folder,
                     const std::string& destination, const std::string& language) {
  const Transfer transfer{state, data_folder, destination};
  const bool campaigns_asked = state.options.migrate_eagle_watch_campaigns;
  const bool plans_asked = state.options.migrate_eagle_watch_plans;
  std::vector<std::string> campaigns;
  std::vector<std::string> plans;
  if ((campaigns_asked && !CampaignFiles(transfer, campaigns)) ||
      (plans_asked && !PlanFiles(transfer, plans)) ||
      !LandsInside(state, destination, transfer.mpack, WantedFiles(language))) {
    return false;
  }
  if (campaigns_asked && !transfer.Admits(CampaignMigration(campaigns, kEagleWatchCampaignExtension,
                                                            transfer.mpack))) {
    return false;
  }
  // The plan folder is tested by itself because MigratePlans makes it even without plans, when
  // Admits has no path to test.
  return !plans_asked || (LandsInside(state, destination, transfer.mpack, {"plan\\"}) &&
                          transfer.Admits(PlanMigration(plans, transfer.mpack)));
}

bool CopyEagleWatch(const InstallState& state, const std::string& data_folder,
                    const std::string& destination, const std::string& language) {
  state.Log("Copying Eagle Watch (" + language + ") ...");
  const Transfer transfer{state, data_folder, destination};
  if (!CopyListedFiles(transfer, WantedFiles(language))) return false;
  if (state.options.migrate_eagle_watch_campaigns && !MigrateCampaigns(transfer)) return false;
  if (state.options.migrate_eagle_watch_plans && !MigratePlans(transfer)) return false;
  // Lies outside mpack, in the destination's mods folder, and is made only after the steps above
  // have succeeded.
  MakeFolders(destination + "mods\\mpack");
  return true;
}
