// Questions about a player's copy of the game, asked by the install and by the form. Paths inside
// the data folder are given in lower case; a `data_folder` ends with its backslash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The language folder in which the path lies; empty when it lies in none.
std::string_view LanguageOfPath(std::string_view path);

bool IsGamePlan(std::string_view name);
// Whether the plan of that name comes with the mission pack.
bool IsEagleWatchOwnPlan(std::string_view name);
// Whether the plan in this file was made for a map that only Eagle Watch has. A plan that cannot be
// read gives `unreadable`, so that the game which asks takes it, and its copy fails and says so.
bool IsEagleWatchPlan(const std::string& path, bool unreadable = false);
// Whether the player has made plans for Eagle Watch's maps, or else for Rainbow Six's. Like the
// next, it offers what it cannot look into, and the install then says why it cannot be taken.
bool HasCustomPlans(const std::string& data_folder, bool eagle_watch);

// A campaign is a file at the top of the save folder, and perhaps a folder of the same name.
constexpr std::string_view kCampaignExtension = ".cmp";
constexpr std::string_view kEagleWatchCampaignExtension = ".mpc";

// The campaigns' names in lower case, from the paths below the save folder.
std::vector<std::string> CampaignNames(const std::vector<std::string>& saves,
                                       std::string_view extension);
bool IsCampaignFile(const std::vector<std::string>& campaigns, std::string_view save);
bool IsEagleWatchCampaignFile(const std::vector<std::string>& campaigns, std::string_view save);
bool HasSaveWithExtension(const std::string& data_folder, std::string_view extension);

bool EagleWatchInGameFolder(const std::string& folder);
bool IsEagleWatchCd(const std::string& folder);
// The RainbowSixMP.exe to use for the language; empty when the CD has none.
std::string EagleWatchCdExecutable(const std::string& folder, std::string_view language);

std::string GameLanguage(const std::string& folder);
// The language of which the game folder holds the largest share of Eagle Watch's files. `count`
// receives the number of languages of which it holds any.
std::string EagleWatchLanguage(const std::string& folder, int32_t* count = nullptr);
