/*
 * Works out which campaigns and plans the destination lacks, then copies them. The two planners
 * turn a list of relative paths into items and pass each through Add, which fills the Migration
 * that Migrate and LogKept later read. Planning looks at the destination's files but writes
 * nothing.
 */
#include "setup/install/migration.h"

#include <map>
#include <utility>

#include "host/files.h"
#include "host/text.h"
#include "setup/install/paths.h"

namespace {

constexpr std::string_view kSaveFolder = "save\\";

// An item whose own file is at the destination counts as kept, and its other files are not looked
// at.
void Add(Migration& migration, PlayerItem item, const std::string& to) {
  if (IsFile(to + item.own_file)) {
    ++migration.kept;
    return;
  }
  // Files that an interrupted install already brought over are dropped, so the count below covers
  // just what is still to be copied.
  std::erase_if(item.other_files, [&](const std::string& file) { return IsFile(to + file); });
  // The 1 is the own file. This must come before the move, which empties the item.
  migration.files += 1 + item.other_files.size();
  migration.items.push_back(std::move(item));
}

}  // namespace

Migration CampaignMigration(const std::vector<std::string>& files, std::string_view extension,
                            const std::string& to) {
  // By "save\NAME", in lower case. A campaign's own file is that name with the extension; its
  // others are whatever lies in the folder of that name, and a file save\NAME itself.
  std::map<std::string, PlayerItem> campaigns;
  for (const std::string& file : files) {
    const std::string path = ToLower(file);
    const size_t end_of_name = FindBackslash(path, kSaveFolder.size());
    if (end_of_name != std::string::npos) {
      campaigns[path.substr(0, end_of_name)].other_files.push_back(file);
    } else if (path.ends_with(extension)) {
      campaigns[path.substr(0, path.size() - extension.size())].own_file = file;
    } else {
      campaigns[path].other_files.push_back(file);
    }
  }
  Migration migration;
  for (auto& [name, campaign] : campaigns) Add(migration, std::move(campaign), to);
  return migration;
}

Migration PlanMigration(const std::vector<std::string>& files, const std::string& to) {
  Migration migration;
  for (const std::string& file : files) Add(migration, {file}, to);
  return migration;
}

size_t Migrate(const Migration& migration, const std::function<bool(const std::string&)>& copy) {
  size_t arrived = 0;
  for (const PlayerItem& item : migration.items) {
    bool whole = true;
    // A failed copy doesn't stop the loop, so the remaining files still get their turn. The own
    // file is then withheld, which lets the next install see the item as missing and complete it.
    for (const std::string& file : item.other_files) whole &= copy(file);
    arrived += whole && copy(item.own_file);
  }
  return arrived;
}

bool MigrateFile(const std::string& from, const std::string& to, const std::string& relative) {
  MakeFolders(to + FolderOf(relative));
  return CopyToNewFile(from + relative, to + relative);
}

void LogKept(const InstallState& state, const Migration& migration, const std::string& what) {
  if (migration.kept == 0) return;
  // For one item the last letter is cut off, so "plans" becomes "plan"; `what` must therefore be a
  // plural that merely adds an s.
  const bool one = migration.kept == 1;
  state.Log("  (" + std::to_string(migration.kept) + " " +
            (one ? what.substr(0, what.size() - 1) : what) + " kept: the destination already has " +
            (one ? "it)" : "them)"));
}
