// Windows shortcuts (.lnk files). The calling thread must be in a COM apartment.
#pragma once

#include <string>

// The shortcut wears its target's icon.
bool MakeShortcutFile(const std::string& link_path, const std::string& target,
                      const std::string& arguments, const std::string& working_folder,
                      const std::string& description);
