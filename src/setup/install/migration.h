// Taking over the player's campaigns and custom plans. They may have been played on since an
// earlier install, so a migration never overwrites, and adds nothing to a campaign that is there.
//
// A campaign is there when its own file is. That file is copied last, and no file gets its name
// before it is whole, so what a failed install leaves behind is completed by the next one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/install/state.h"

// One campaign or plan. The paths are relative to the data folder.
struct PlayerItem {
  std::string own_file;
  std::vector<std::string> other_files;
};

struct Migration {
  // Those that the destination lacks, each with the files that it lacks.
  std::vector<PlayerItem> items;
  size_t files = 0;
  // How many the destination has already.
  size_t kept = 0;
};

// `files` are all those of the source's campaigns, or its custom plans, and no others. `to` is the
// destination's folder for that game's data.
Migration CampaignMigration(const std::vector<std::string>& files, std::string_view extension,
                            const std::string& to);
Migration PlanMigration(const std::vector<std::string>& files, const std::string& to);

// Hands the files to `copy` in a safe order. Returns how many of the items arrived whole.
size_t Migrate(const Migration& migration, const std::function<bool(const std::string&)>& copy);

// Like CopyIntoTree, but it replaces nothing, and leaves the whole file or none.
bool MigrateFile(const std::string& from, const std::string& to, const std::string& relative);

// `what` is the plural by which the log knows the items.
void LogKept(const InstallState& state, const Migration& migration, const std::string& what);
