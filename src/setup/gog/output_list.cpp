/*
 * Turns the file entries into output files by walking them with one shared index. An entry with a
 * before_install call begins a file of zlib parts and uses up as many entries as the call tells;
 * any other entry is a plain file of one part. The entries of unwanted files are walked too, so
 * that the index stays in step, and the files are dropped at the end for their empty name.
 */
#include "setup/gog/output_list.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "host/text.h"
#include "setup/gog/failure.h"
#include "setup/gog/game_file_names.h"

namespace gog {
namespace {

// Positions 1 and 2 mean different things in the two hooks. Both calls are checked for three
// arguments before these are used.
constexpr size_t kHookArguments = 3;
constexpr size_t kNameArgument = 1;
constexpr size_t kPartCountArgument = 2;
constexpr size_t kStoredSizeArgument = 1;
constexpr size_t kUnpackedSizeArgument = 2;

bool Skip(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

void SkipSpaces(std::string_view& text) {
  // With nothing but spaces left the search gives npos, which min turns into the whole length.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
}

// From "'a, b', 5" this returns "a, b" and leaves " 5". A text that is not empty loses at least
// one character, which is what ends the loop in ParseScriptCall.
std::string TakeArgument(std::string_view& text) {
  SkipSpaces(text);
  const bool quoted = Skip(text, "'");
  std::string argument(text.substr(0, text.find(quoted ? '\'' : ',')));
  text.remove_prefix(argument.size());
  if (quoted && Skip(text, "'")) SkipSpaces(text);
  Skip(text, ",");
  return argument;
}

uint64_t ToSize(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }

// Anything below 1, or no number at all, counts as one part, so TakeFile always moves past the
// entry with the hook.
int64_t ToPartCount(const std::string& text) {
  return std::max(1LL, std::strtoll(text.c_str(), nullptr, 10));
}

bool FailOnCall(std::string& error, const std::string& call) {
  return Fail(error, "the installer's list of files could not be read (" + call + ")");
}

void AddPart(GogOutputFile& file, const InnoFileEntry& entry, bool zlib, uint64_t size) {
  file.parts.push_back({static_cast<uint32_t>(entry.location), zlib, size});
  file.size += size;
}

bool AddZlibPart(GogOutputFile& file, const InnoFileEntry& entry,
                 const std::vector<InnoDataEntry>& data, std::string& error) {
  const std::vector<std::string> call = ParseScriptCall(entry.after_install, "after_install");
  if (call.size() < kHookArguments || !entry.HasData()) {
    return FailOnCall(error, entry.after_install);
  }
  // The location was checked against the number of data entries when the entry was parsed, so with
  // HasData it is a valid index.
  if (ToSize(call[kStoredSizeArgument]) != data[entry.location].size) {
    return Fail(error, "the installer's list of files does not match its contents");
  }
  AddPart(file, entry, /*zlib=*/true, ToSize(call[kUnpackedSizeArgument]));
  return true;
}

GogOutputFile PlainFile(const InnoFileEntry& entry, const std::vector<InnoDataEntry>& data) {
  constexpr size_t kPrefixSize = std::string_view("{app}\\").size();
  const std::string prefix = ToLower(entry.dest_name.substr(0, kPrefixSize));
  const bool in_game_folder = prefix == "{app}\\" || prefix == "{app}/";
  const bool is_dependency =
      !ParseScriptCall(entry.before_install, "before_install_dependency").empty();
  // The early return also protects the substr below, which would throw on a name shorter than the
  // prefix. "{app}\data\a.txt" goes on as "data\a.txt".
  if (!in_game_folder || is_dependency || !entry.HasData()) return {};

  GogOutputFile file{.name = SelectGameFile(entry.dest_name.substr(kPrefixSize))};
  AddPart(file, entry, /*zlib=*/false, data[entry.location].size);
  return file;
}

// Reads the file that begins at entry `next`, and moves on past its entries. A file that is not
// wanted comes back without a name.
bool TakeFile(const SetupEntries& entries, size_t& next, GogOutputFile& file, std::string& error) {
  const std::string& hook = entries.files[next].before_install;
  const std::vector<std::string> call = ParseScriptCall(hook, "before_install");
  if (call.empty()) {
    file = PlainFile(entries.files[next++], entries.data);
    return true;
  }
  if (call.size() < kHookArguments) return FailOnCall(error, hook);

  file.name = SelectGameFile(call[kNameArgument]);
  // The parts are taken and checked even when the name came back empty, or the next file would
  // begin at the wrong entry.
  for (int64_t left = ToPartCount(call[kPartCountArgument]); left > 0; --left) {
    if (next == entries.files.size()) {
      return Fail(error, "the installer's list of files is incomplete");
    }
    if (!AddZlibPart(file, entries.files[next++], entries.data, error)) return false;
  }
  return true;
}

}  // namespace

// The bracket must follow the name at once, so "before_install_dependency('x')" is not taken for a
// call of before_install. A call without arguments gives the same empty result as no call.
std::vector<std::string> ParseScriptCall(std::string_view call, std::string_view name) {
  if (!Skip(call, name) || !Skip(call, "(") || !call.ends_with(')')) return {};
  call.remove_suffix(1);
  std::vector<std::string> arguments;
  while (!call.empty()) arguments.push_back(TakeArgument(call));
  return arguments;
}

bool BuildOutputList(const SetupEntries& entries, std::vector<GogOutputFile>& files,
                     std::string& error) {
  files.clear();
  for (size_t next = 0; next < entries.files.size();) {
    GogOutputFile file;
    if (!TakeFile(entries, next, file, error)) return false;
    if (!file.name.empty()) files.push_back(std::move(file));
  }
  return true;
}

}  // namespace gog
