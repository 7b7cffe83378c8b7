// The door into the install. It knows no window and no console: all it says goes through `host`.
#pragma once

#include "host/setup_host.h"
#include "setup/install/options.h"

// Installs from a Rainbow Six folder or from the game's GOG installer. A false result has been
// explained in an error line. What was written before a failure stays, except the work folders.
bool RunInstall(const SetupOptions& options, const SetupHost& host);
