// The file and folder operations that the recompiler and the setup share. None of them logs or
// throws when the file system fails: each says so in its result, and the caller words the message.
// After a false result of a write, a copy, a read or making folders, GetLastError() tells why
// (host/file_errors.h).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/bytes.h"

bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);

// The absolute path, or the path as given when Windows cannot make one.
std::string FullPath(const std::string& path);

// The wide form of a path that reaches beyond MAX_PATH characters: \\?\ and the full path, in which
// Windows then takes every character as it stands. A path that has no full form stays as given.
std::wstring LongPath(const std::string& path);

// True when the folder and all its parents exist afterwards.
bool MakeFolders(const std::string& path);

// The bytes of a file go first under a temporary name, and then take its place in one step, which
// replaces a link or a second name there and never writes through it. The name is in the folder
// of a PartialWrites while one lives; otherwise, or where that folder is on another disk, it is a
// name of the file's own folder that no entry has, which begins with this and is no longer than
// the file's own.
constexpr char kPartialWrite[] = "~";
// The longest temporary name in the folder of a PartialWrites.
constexpr char kLongestPartialWrite[] = "999";
// A failure leaves the file as it was.
bool WriteWholeFile(const std::string& path, const void* bytes, size_t count);
// The same for a file that `make` makes at the path that it is given.
bool MakeWholeFile(const std::string& path, const std::function<bool(const std::string&)>& make);
// Leaves `bytes` alone when the file cannot be opened.
bool ReadWholeFile(const std::string& path, Bytes& bytes);
// The first `limit` bytes, or all of a shorter file.
bool ReadFileStart(const std::string& path, size_t limit, Bytes& bytes);

// Replaces a read-only target too, and leaves the copy writable whatever the source is. A failure
// leaves the target as it was.
bool CopyOverFile(const std::string& source, const std::string& target);
// Copies to a target that does not exist, and never replaces one that does.
bool CopyToNewFile(const std::string& source, const std::string& target);
// Removes the name itself: a link there goes, or stays where Windows cannot take it away, but
// never what it leads to.
bool RemoveFile(const std::string& path);
// Moves a file that is open, with the right to delete it, to the path in one step: a link there is
// replaced as itself, never written through.
bool PutInPlaceOf(void* file, const std::string& path);
// Removes the folder only when it holds nothing.
bool RemoveEmptyFolder(const std::string& path);
bool RenameFile(const std::string& old_path, const std::string& new_path);

// Whether `path` is `folder` or lies inside it, judged by where the file system leads and not by
// how either is spelled: through a link, a short name or a \\?\ prefix the answer is the same.
// What does not exist yet is judged by the nearest folder above it that does. An empty text names
// nothing.
bool LiesWithin(const std::string& path, const std::string& folder);

// Whether the path names a file of no other name, and where the path says: no link leads elsewhere
// from it, and a change of its attributes is its own.
bool IsOnlyName(const std::string& path);
// Whether the path leads elsewhere than it says, as a link does, or names a file of more names.
bool IsLinkOrSecondName(const std::string& path);

// The name of the entry that the path finds, as it is spelled on disk; empty when there is none.
std::string OnDiskName(const std::string& path);
// `relative` with every component that exists under `base` in its on-disk letter case.
std::string OnDiskRelativePath(const std::string& base, const std::string& relative);

// Whether a reparse point stands for another place, as a junction does and a folder that OneDrive
// syncs does not. Wine tells no tag, so 0, the unknown one, counts as a link.
bool IsLinkTag(uint32_t reparse_tag);

// True when the folder itself was removed. A link in it, or the folder itself as one, is removed
// as itself or stays, with what it leads to, and is never followed; `link_left` then names the
// first that stayed.
bool DeleteTree(const std::string& folder, std::string& link_left);
bool DeleteTree(const std::string& folder);
// Whether the entry itself is a link to a folder, as DeleteTree tells one.
bool IsFolderLink(const std::string& path);
// True when the folder was made now: one that is there already, perhaps another run's, is not.
bool MakeNewFolder(const std::string& folder);
// Appends every link to a folder that lies under the folder, at any depth, without following one.
void FindFolderLinks(const std::string& folder, std::vector<std::string>& links);

// A listing below is whole, or false: a folder that could not be listed is a failure, never empty,
// and `failure` says which, as a reason for the caller's sentence. A folder that does not exist
// lists as empty. Every entry is listed, and as itself, also where Windows' ANSI calls would take
// its name for another's; WhyUnopenable tells those apart.

// Appends the names of the files, not the folders, that a path with wildcards finds.
bool FilesMatching(const std::string& pattern, std::vector<std::string>& files,
                   std::string& failure);

// Appends everything under root + prefix, depth first, as paths relative to `root`.
bool ListTree(const std::string& root, const std::string& prefix, std::vector<std::string>& files,
              std::vector<std::string>& folders, std::string& failure);

// Why the ANSI calls cannot open `relative`, a path that a listing of `folder` gave, as a reason
// for the caller's sentence; empty when they can. A letter that the code page lacks is listed as
// "?", which no name on a disk has.
std::string WhyUnopenable(const std::string& folder, const std::string& relative);

// Why a path that the player gave names nothing on the disk, as such a reason: the name that has a
// letter which the code page lacks, and which became "?" on its way here. Empty when none has.
std::string WhyUnspelled(const std::string& path);

// Why Windows would not take a folder that the player typed as it is named, as such a reason: the
// first name on its way that is a device's, which Windows' calls open instead, or that ends in a
// dot or a space in the full path, which they cannot name again. Empty when it would: the dots and
// spaces that Windows drops in making the full path, as every program sees it do, are no fault. A
// path that begins with \\?\ or \\.\ asks Windows for its names as they are, and it takes none of
// them for a device: such a path is the player's word. "." and ".." are steps.
std::string WhyNotAsTyped(const std::string& path);

// While it lives, the writers above put the bytes of each file first in its folder, which the
// caller made and which is the caller's alone, and it deletes the folder when it ends. What a run
// that was ended there left then bears no name that a program reads, is nobody's file, and goes
// with the folder. One lives at a time.
class PartialWrites {
 public:
  explicit PartialWrites(std::string folder);
  PartialWrites(const PartialWrites&) = delete;
  PartialWrites& operator=(const PartialWrites&) = delete;
  ~PartialWrites();

 private:
  std::string folder_;
};

// Deletes a work folder when its scope ends, however it ends.
class ScopedWorkFolder {
 public:
  explicit ScopedWorkFolder(std::string folder) : folder_(std::move(folder)) {}
  ScopedWorkFolder(const ScopedWorkFolder&) = delete;
  ScopedWorkFolder& operator=(const ScopedWorkFolder&) = delete;
  ~ScopedWorkFolder() { DeleteTree(folder_); }

 private:
  std::string folder_;
};
