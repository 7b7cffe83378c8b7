/*
 * Tells whose a file is, and in which language, from its name, the built-in lists and, for plans,
 * its first line. Plans are told apart by their map: one for a map that the mission pack alone has
 * is Eagle Watch's. CampaignNames gathers campaigns from a listing, and its names then decide
 * which saves belong to which game. The lists are in lower case, so names read from the disk are
 * lowered here before comparing, while callers must pass theirs lowered already. Nothing is kept
 * between calls but the set of Eagle Watch's maps.
 */
#include "setup/install/game_files.h"

#include <algorithm>
#include <set>

#include "host/files.h"
#include "host/text.h"
#include "setup/install/file_lists.h"
#include "setup/install/paths.h"

namespace {

constexpr size_t kLongestMapLine = 200;

// Compares file names without their folders, so a map that both lists have drops out, even where
// the pack's list gives it another path.
std::set<std::string> EagleWatchOnlyMaps() {
  std::set<std::string> maps;
  for (const std::string_view entry : EagleWatchFileList) {
    if (entry.ends_with(".map")) maps.insert(FileNameOf(WithoutMark(entry)));
  }
  for (const std::string_view entry : GameFileList) {
    if (entry.ends_with(".map")) maps.erase(FileNameOf(entry));
  }
  return maps;
}

// A plan names its map in its first line.
std::string MapOfPlan(const Bytes& start) {
  std::string line(start.begin(), start.end());
  line = line.substr(0, line.find_first_of("\r\n"));
  // With nothing but spaces, the search gives npos, and npos + 1 is 0, so the whole line goes.
  // "MP01.MAP  " ends up as "mp01.map".
  line.erase(line.find_last_not_of(' ') + 1);
  return ToLower(line);
}

// The backslash keeps campaign "a" from claiming the files in folder "ab".
bool BelongsToCampaign(std::string_view save, const std::string& name, std::string_view extension) {
  return save == name + std::string(extension) || save.starts_with(name + '\\');
}

// The part of a language's files that a folder holds.
struct Share {
  int present = 0;
  int listed = 0;

  // Compares the fractions present / listed by cross-multiplying, which needs no division: 3 of 10
  // against 2 of 5 is 15 against 20, so the first is smaller.
  auto operator<=>(const Share& other) const {
    return present * other.listed <=> other.present * listed;
  }
};

Share EagleWatchShare(const std::string& data_folder, std::string_view language) {
  Share share;
  for (const std::string_view entry : EagleWatchFileList) {
    const std::string_view path = WithoutMark(entry);
    if (LanguageOfPath(path) != language) continue;
    ++share.listed;
    share.present += IsFile(data_folder + std::string(path));
  }
  return share;
}

}  // namespace

std::string_view LanguageOfPath(std::string_view path) {
  for (const std::string_view language : LanguageNames) {
    // Tests the parts that end in a backslash, so a file that is itself named "english" does not
    // count as a folder.
    for (size_t start = 0, end; (end = FindBackslash(path, start)) != std::string_view::npos;
         start = end + 1) {
      if (path.substr(start, end - start) == language) return language;
    }
  }
  return {};
}

bool IsGamePlan(std::string_view name) { return std::ranges::count(GamePlanNames, name) > 0; }

bool IsEagleWatchOwnPlan(std::string_view name) {
  return std::ranges::count(EagleWatchFileList, "plan\\" + std::string(name), WithoutMark) > 0;
}

bool IsEagleWatchPlan(const std::string& path, bool unreadable) {
  static const std::set<std::string> kMaps = EagleWatchOnlyMaps();
  Bytes start;
  if (!ReadFileStart(path, kLongestMapLine, start)) return unreadable;
  return kMaps.contains(MapOfPlan(start));
}

bool HasCustomPlans(const std::string& data_folder, bool eagle_watch) {
  const std::string folder = data_folder + "plan\\";
  const auto is_own = eagle_watch ? IsEagleWatchOwnPlan : IsGamePlan;
  std::vector<std::string> plans;
  std::string failure;
  return !FilesMatching(folder + "*", plans, failure) ||
         std::ranges::any_of(plans, [&](const std::string& name) {
           // The second argument is what an unreadable plan answers. Passing `eagle_watch` makes
           // that equal to the right side, so such a plan counts as the player's own for either
           // game.
           return !is_own(ToLower(name)) &&
                  IsEagleWatchPlan(folder + name, eagle_watch) == eagle_watch;
         });
}

std::vector<std::string> CampaignNames(const std::vector<std::string>& saves,
                                       std::string_view extension) {
  std::vector<std::string> names;
  for (const std::string& save : saves) {
    const std::string path = ToLower(save);
    // Files in subfolders name no campaign, and a bare ".cmp" would give an empty name.
    // "Alpha.CMP" gives "alpha".
    if (FolderOf(path).empty() && path.ends_with(extension) && path != extension) {
      names.push_back(path.substr(0, path.size() - extension.size()));
    }
  }
  return names;
}

bool IsCampaignFile(const std::vector<std::string>& campaigns, std::string_view save) {
  return std::ranges::any_of(campaigns, [&](const std::string& name) {
    return save == name || BelongsToCampaign(save, name, kCampaignExtension);
  });
}

bool IsEagleWatchCampaignFile(const std::vector<std::string>& campaigns, std::string_view save) {
  return std::ranges::any_of(campaigns, [&](const std::string& name) {
    return BelongsToCampaign(save, name, kEagleWatchCampaignExtension);
  });
}

bool HasSaveWithExtension(const std::string& data_folder, std::string_view extension) {
  std::vector<std::string> saves;
  std::string failure;
  return !FilesMatching(data_folder + "save\\*" + std::string(extension), saves, failure) ||
         !saves.empty();
}

bool EagleWatchInGameFolder(const std::string& folder) {
  const std::string top = WithTrailingBackslash(folder);
  return IsFile(top + "RainbowSixMP.exe") && IsFolder(top + R"(data\map\mp01)");
}

bool IsEagleWatchCd(const std::string& folder) {
  return !folder.empty() && IsFolder(WithTrailingBackslash(folder) + "data") &&
         std::ranges::any_of(LanguageNames, [&](std::string_view language) {
           return !EagleWatchCdExecutable(folder, language).empty();
         });
}

std::string EagleWatchCdExecutable(const std::string& folder, std::string_view language) {
  // English and French share one build; the German game is a different program.
  std::vector<const char*> places = {"ENGLISH\\", ""};
  if (language == "french") places = {"FRENCH\\", "ENGLISH\\", ""};
  // German does not fall back to ENGLISH, as French does, since the program there is another
  // build.
  if (language == "german") places = {"GERMAN\\", ""};
  for (const char* place : places) {
    std::string path = WithTrailingBackslash(folder) + place + "RainbowSixMP.exe";
    if (IsFile(path)) return path;
  }
  return "";
}

std::string GameLanguage(const std::string& folder) {
  const std::string texts = WithTrailingBackslash(folder) + R"(data\text\interface\)";
  for (const std::string_view language : LanguageNames) {
    if (IsFolder(texts + std::string(language))) return std::string(language);
  }
  return std::string(LanguageNames.front());
}

std::string EagleWatchLanguage(const std::string& folder, int32_t* count) {
  const std::string game_language = GameLanguage(folder);
  std::string best = game_language;
  // Zero of one, not of zero: with nothing listed, both cross products would be 0 and every share
  // would tie with it.
  Share best_share{0, 1};
  int32_t languages = 0;
  for (const std::string_view language : LanguageNames) {
    const Share share = EagleWatchShare(WithTrailingBackslash(folder) + "data\\", language);
    if (share.present == 0) continue;
    ++languages;
    // A tie goes to the language of the game itself.
    if (language == game_language ? share >= best_share : share > best_share) {
      best = language;
      best_share = share;
    }
  }
  if (count) *count = languages;
  return best;
}
