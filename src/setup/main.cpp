// HalvornSetup turns a player's own copy of Rainbow Six into an install of Halvorn. Told both where
// the game is and where to put it, it does so at once; otherwise it opens its window.
#include <windows.h>

#include "setup/command_line.h"
#include "setup/console.h"
#include "setup/window/setup_window.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*line*/, int show) {
  const SetupOptions options = ParseOptions(SplitCommandLine(GetCommandLineW()));
  if (!options.source.empty() && !options.destination.empty()) {
    return RunConsoleInstall(options) ? 0 : 1;
  }
  RunSetupWindow(options, show);
  return 0;
}
