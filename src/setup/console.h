// The install without a window, for scripts and for players who know what they want.
#pragma once

#include "setup/install/options.h"

// Prints the log on standard output as it comes. True when the install succeeded.
bool RunConsoleInstall(SetupOptions options);
