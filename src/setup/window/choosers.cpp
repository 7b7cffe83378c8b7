/*
 * Shows a folder or file dialog owned by the text box's parent window, and writes an accepted path
 * into the box.
 */
#include "setup/window/choosers.h"

#include <commdlg.h>
#include <shlobj.h>

#include <memory>
#include <string>

#include "host/code_page.h"

void ChooseFolder(HWND edit, const char* prompt) {
  const std::wstring title = ToWide(prompt);
  BROWSEINFOW dialog{.hwndOwner = GetParent(edit),
                     .lpszTitle = title.c_str(),
                     .ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE};
  // The shell allocates the returned list and the caller must free it; a cancelled dialog returns
  // null.
  const std::unique_ptr<ITEMIDLIST, decltype(&CoTaskMemFree)> choice(SHBrowseForFolderW(&dialog),
                                                                     CoTaskMemFree);
  wchar_t path[MAX_PATH] = {};
  // A choice that has no file system path leaves the box as it was.
  if (choice && SHGetPathFromIDListW(choice.get(), path)) SetWindowTextW(edit, path);
}

void ChooseInstaller(HWND edit) {
  // Must start out empty, as the dialog takes its initial file name from this buffer.
  wchar_t path[MAX_PATH] = {};
  OPENFILENAMEW dialog{
      .lStructSize = sizeof dialog,
      .hwndOwner = GetParent(edit),
      .lpstrFilter = L"GOG installer (setup_*.exe)\0setup_*.exe\0Programs (*.exe)\0*.exe\0",
      .lpstrFile = path,
      .nMaxFile = std::size(path),
      .lpstrTitle = L"Choose the GOG installer of Rainbow Six (setup_tolvanes_rainbow_six_....exe)",
      .Flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY};
  if (GetOpenFileNameW(&dialog)) SetWindowTextW(edit, path);
}
