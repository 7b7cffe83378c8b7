// The game's files as the setup knows them. Every path is relative to the data folder, in lower
// case, with backslashes. The two long lists are given to the build as text files, so the same code
// links into setups that know different games.
#pragma once

#include <array>
#include <span>
#include <string_view>

using FileList = std::span<const std::string_view>;

// In the order in which every search tries them. The first is assumed when nothing is found.
constexpr std::array<std::string_view, 3> LanguageNames = {"english", "french", "german"};

// The file names of the plans that come with the game.
extern const FileList GamePlanNames;

// Rainbow Six's files. Of the language folders it holds only the English ones.
extern const FileList GameFileList;

// Eagle Watch's files in all three languages. Those that Rainbow Six has too begin with "*".
extern const FileList EagleWatchFileList;

constexpr bool IsMarked(std::string_view entry) { return entry.starts_with('*'); }

constexpr std::string_view WithoutMark(std::string_view entry) {
  return entry.substr(IsMarked(entry) ? 1 : 0);
}
