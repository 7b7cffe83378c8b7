/*
 * Shows the shell's folder and file dialogs and reads drops through Windows' wide calls, then
 * turns each path into AnsiText as the last step. Prompts, titles and filters go the other way,
 * widened before the call. The functions share no state, and each frees or finishes what Windows
 * handed it.
 */
#include "converter/choosers.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>
#include <memory>

namespace texwain {
namespace {

constexpr DWORD kNameBufferBytes = 65536;

// The dialog gives one full path, or a folder and then several names; an empty text ends the list.
std::vector<AnsiText> SplitChosenNames(const wchar_t* names) {
  // For "C:\pics", "a.png", "b.png" the loop joins two paths; for "C:\pics\a.png" alone it meets
  // the closing empty text at once, and the first text is itself the path.
  const std::wstring first = names;
  std::vector<AnsiText> paths;
  for (const wchar_t* name = names + first.size() + 1; *name; name += std::wcslen(name) + 1) {
    paths.push_back(ToAnsi(first + L"\\" + name));
  }
  return paths.empty() ? std::vector{ToAnsi(first)} : paths;
}

// Each description and pattern ends in a zero, and one more zero ends them all.
std::wstring WideFilter(const char* filter) {
  const char* end = filter;
  while (*end) end += std::strlen(end) + 1;
  // `end` rests on the closing zero, and the 1 takes that in: "A\0*.b\0\0" gives 7 characters.
  return ToWide({filter, static_cast<size_t>(end - filter + 1)});
}

}  // namespace

std::optional<AnsiText> BrowseForFolder(HWND owner, const char* prompt) {
  const std::wstring title = ToWide(prompt);
  BROWSEINFOW dialog{.hwndOwner = owner,
                     .lpszTitle = title.c_str(),
                     .ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE};
  const std::unique_ptr<ITEMIDLIST, decltype(&CoTaskMemFree)> item(SHBrowseForFolderW(&dialog),
                                                                   CoTaskMemFree);
  wchar_t path[MAX_PATH];
  // An item without a file system path counts as no choice.
  if (!item || !SHGetPathFromIDListW(item.get(), path)) return std::nullopt;
  return ToAnsi(path);
}

std::vector<AnsiText> ChooseFiles(HWND owner, const char* filter, const char* title) {
  const std::wstring wide_filter = WideFilter(filter);
  const std::wstring wide_title = ToWide(title);
  // 65536 bytes make 32768 wide characters, the unit of nMaxFile. The zeros matter: the dialog
  // reads the buffer's first text as the initial file name.
  std::wstring names(kNameBufferBytes / sizeof(wchar_t), L'\0');
  OPENFILENAMEW dialog{.lStructSize = sizeof dialog,
                       .hwndOwner = owner,
                       .lpstrFilter = wide_filter.c_str(),
                       .lpstrFile = names.data(),
                       .nMaxFile = static_cast<DWORD>(names.size()),
                       .lpstrTitle = wide_title.c_str(),
                       .Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT};
  if (!GetOpenFileNameW(&dialog)) return {};
  return SplitChosenNames(names.c_str());
}

std::vector<AnsiText> TakeDroppedPaths(HDROP drop) {
  constexpr UINT kCountOfFiles = 0xFFFFFFFF;
  std::vector<AnsiText> paths(DragQueryFileW(drop, kCountOfFiles, nullptr, 0));
  for (UINT i = 0; i < paths.size(); ++i) {
    // The length that Windows gives leaves out the closing zero, so one more is reserved for it,
    // and the resize drops it again.
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), path.size()));
    paths[i] = ToAnsi(path);
  }
  // Must follow the last query, since it frees the memory behind `drop`.
  DragFinish(drop);
  return paths;
}

}  // namespace texwain
