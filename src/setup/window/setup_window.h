// The setup as most players meet it: a picture, a form, a log and a Build button.
#pragma once

#include "setup/install/options.h"

// Returns when the player has closed the window. `options` gives the form its starting values.
void RunSetupWindow(SetupOptions options, int show_state);
