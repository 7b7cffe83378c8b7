// The mission pack gets a folder of its own, mpack, so that its versions of shared files do not
// replace the game's. Its source may be mixed with the game's files, so the copy follows the list
// instead of the folder.
#include <vector>

#include "host/files.h"
#include "host/text.h"
#include "setup/install/copy_steps.h"
#include "setup/install/file_lists.h"
#include "setup/install/game_files.h"
#include "setup/install/migration.h"
#include "setup/install/paths.h"

namespace {

using std::to_string;

struct Transfer {
  const InstallState& state;
  std::string data_folder;
  std::string mpack;

  bool Copy(const std::string& file, decltype(CopyIntoTree) copy = CopyIntoTree) const {
    return copy(data_folder, mpack, file) || state.Fail("  could not copy " + file);
  }
};

std::vector<std::string> WantedFiles(const std::string& language) {
  std::vector<std::string> wanted;
  for (const std::string_view entry : EagleWatchFileList) {
    const std::string_view path = WithoutMark(entry);
    const std::string_view its_language = LanguageOfPath(path);
    if (its_language.empty() || its_language == language) wanted.emplace_back(path);
  }
  return wanted;
}

bool CopyListedFiles(const Transfer& transfer, const std::vector<std::string>& wanted) {
  const InstallState& state = transfer.state;
  const int total = wanted.size();
  int copied = 0;
  int missing = 0;
  for (const std::string& path : wanted) {
    if (!IsFile(transfer.data_folder + path)) {
      ++missing;
      continue;
    }
    copied += transfer.Copy(OnDiskRelativePath(transfer.data_folder, path));
    const int done = copied + missing;
    if (done % kFilesPerProgressReport == 0) state.host.progress(done, total);
  }
  state.host.progress(total, total);

  if (copied + missing < total) {
    return state.Fail("Some of Eagle Watch's files could not be copied.");
  }
  if (copied < total / 2) {
    return state.Fail("Only " + to_string(copied) + " of Eagle Watch's " + to_string(total) +
                      " files were found: is this the Eagle Watch CD?");
  }
  state.Log("  " + to_string(copied) + " Eagle Watch files copied to mpack" +
            (missing > 0 ? " (some of the CD's optional files are not in this copy)." : "."));
  return true;
}

void MigrateCampaigns(const Transfer& transfer) {
  const std::vector<std::string> saves = FilesUnder(transfer.data_folder + "save\\");
  const std::vector<std::string> campaigns = CampaignNames(saves, kEagleWatchCampaignExtension);
  std::vector<std::string> files;
  for (const std::string& save : saves) {
    if (IsEagleWatchCampaignFile(campaigns, ToLower(save))) files.push_back("save\\" + save);
  }
  const Migration migration =
      CampaignMigration(files, kEagleWatchCampaignExtension, transfer.mpack);
  int copied = 0;
  const size_t arrived = Migrate(migration, [&](const std::string& file) {
    if (!transfer.Copy(file, MigrateFile)) return false;
    ++copied;
    return true;
  });
  transfer.state.Log("  Eagle Watch campaigns migrated: " + to_string(arrived) + " (" +
                     to_string(copied) + " files)");
  LogKept(transfer.state, migration, "Eagle Watch campaigns");
}

void MigratePlans(const Transfer& transfer) {
  const std::string folder = transfer.data_folder + "plan\\";
  MakeFolders(transfer.mpack + "plan");
  std::vector<std::string> files;
  for (const std::string& name : FilesMatching(folder + "*")) {
    if (!IsEagleWatchOwnPlan(ToLower(name)) && IsEagleWatchPlan(folder + name)) {
      files.push_back("plan\\" + name);
    }
  }
  const Migration migration = PlanMigration(files, transfer.mpack);
  const size_t arrived =
      Migrate(migration, [&](const std::string& file) { return transfer.Copy(file, MigrateFile); });
  transfer.state.Log("  Eagle Watch custom plans migrated: " + to_string(arrived));
  LogKept(transfer.state, migration, "Eagle Watch custom plans");
}

}  // namespace

bool CopyEagleWatch(const InstallState& state, const std::string& data_folder,
                    const std::string& destination, const std::string& language) {
  state.Log("Copying Eagle Watch (" + language + ") ...");
  const Transfer transfer{state, data_folder, destination + "mpack\\"};
  if (!CopyListedFiles(transfer, WantedFiles(language))) return false;
  if (state.options.migrate_eagle_watch_campaigns) MigrateCampaigns(transfer);
  if (state.options.migrate_eagle_watch_plans) MigratePlans(transfer);
  MakeFolders(destination + "mods\\mpack");
  return true;
}
