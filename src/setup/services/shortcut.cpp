/*
 * Fills in a shell link object through COM and has it save itself to a file.
 */
#include "setup/services/shortcut.h"

#include <windows.h>

#include <shlobj.h>

#include "host/code_page.h"
#include "setup/services/com.h"

bool MakeShortcutFile(const std::string& link_path, const std::string& target,
                      const std::string& arguments, const std::string& working_folder,
                      const std::string& description) {
  void* object = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              &object))) {
    return false;
  }
  const ComPointer<IShellLinkA> link(static_cast<IShellLinkA*>(object));
  link->SetPath(target.c_str());
  link->SetArguments(arguments.c_str());
  link->SetWorkingDirectory(working_folder.c_str());
  link->SetDescription(description.c_str());
  // Index 0 is the first icon in the target.
  link->SetIconLocation(target.c_str(), 0);

  // `object` can be reused because `link` already owns the first pointer. The query adds a
  // reference of its own, which `file` releases.
  if (FAILED(link->QueryInterface(IID_IPersistFile, &object))) return false;
  const ComPointer<IPersistFile> file(static_cast<IPersistFile*>(object));
  return SUCCEEDED(file->Save(ToWide(link_path).c_str(), TRUE));
}
