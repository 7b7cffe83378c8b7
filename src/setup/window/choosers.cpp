#include "setup/window/choosers.h"

#include <commdlg.h>
#include <shlobj.h>

#include <memory>

void ChooseFolder(HWND edit, const char* prompt) {
  BROWSEINFOA dialog{.hwndOwner = GetParent(edit),
                     .lpszTitle = prompt,
                     .ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE};
  const std::unique_ptr<ITEMIDLIST, decltype(&CoTaskMemFree)> choice(SHBrowseForFolderA(&dialog),
                                                                     CoTaskMemFree);
  char path[MAX_PATH] = {};
  if (choice && SHGetPathFromIDListA(choice.get(), path)) SetWindowTextA(edit, path);
}

void ChooseInstaller(HWND edit) {
  char path[MAX_PATH] = {};
  OPENFILENAMEA dialog{
      .lStructSize = sizeof dialog,
      .hwndOwner = GetParent(edit),
      .lpstrFilter = "GOG installer (setup_*.exe)\0setup_*.exe\0Programs (*.exe)\0*.exe\0",
      .lpstrFile = path,
      .nMaxFile = sizeof path,
      .lpstrTitle = "Choose the GOG installer of Rainbow Six (setup_tolvanes_rainbow_six_....exe)",
      .Flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY};
  if (GetOpenFileNameA(&dialog)) SetWindowTextA(edit, path);
}
