// The install itself: from a Rainbow Six folder to a folder in which Halvorn can be played.
#pragma once

#include "setup/install/state.h"

bool InstallGame(const InstallState& state);
