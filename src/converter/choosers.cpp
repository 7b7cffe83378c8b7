#include "converter/choosers.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstring>
#include <memory>

namespace texwain {
namespace {

constexpr DWORD kNameBufferBytes = 65536;

// The dialog gives one full path, or a folder and then several names; an empty text ends the list.
std::vector<std::string> SplitChosenNames(const char* names) {
  const std::string first = names;
  std::vector<std::string> paths;
  for (const char* name = names + first.size() + 1; *name; name += std::strlen(name) + 1) {
    paths.push_back(first + "\\" + name);
  }
  return paths.empty() ? std::vector{first} : paths;
}

}  // namespace

std::optional<std::string> BrowseForFolder(HWND owner, const char* prompt) {
  BROWSEINFOA dialog{.hwndOwner = owner,
                     .lpszTitle = prompt,
                     .ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE};
  const std::unique_ptr<ITEMIDLIST, decltype(&CoTaskMemFree)> item(SHBrowseForFolderA(&dialog),
                                                                   CoTaskMemFree);
  char path[MAX_PATH];
  if (!item || !SHGetPathFromIDListA(item.get(), path)) return std::nullopt;
  return path;
}

std::vector<std::string> ChooseFiles(HWND owner, const char* filter, const char* title) {
  std::string names(kNameBufferBytes, '\0');
  OPENFILENAMEA dialog{.lStructSize = sizeof dialog,
                       .hwndOwner = owner,
                       .lpstrFilter = filter,
                       .lpstrFile = names.data(),
                       .nMaxFile = kNameBufferBytes,
                       .lpstrTitle = title,
                       .Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT};
  if (!GetOpenFileNameA(&dialog)) return {};
  return SplitChosenNames(names.c_str());
}

std::vector<AnsiText> TakeDroppedPaths(HDROP drop) {
  constexpr UINT kCountOfFiles = 0xFFFFFFFF;
  std::vector<AnsiText> paths(DragQueryFileW(drop, kCountOfFiles, nullptr, 0));
  for (UINT i = 0; i < paths.size(); ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), path.size()));
    paths[i] = ToAnsi(path);
  }
  DragFinish(drop);
  return paths;
}

}  // namespace texwain
