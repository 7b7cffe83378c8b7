// Keeps the form true to the folders that it names: Eagle Watch can be ticked only when it was
// found, and a migration only when there is something to migrate.
#pragma once

#include "setup/window/form.h"

// What the last look found. Eagle Watch ticks itself when it is newly found, and from then on the
// player's choice stands.
struct EagleWatchFindings {
  bool found_in_game_folder = false;
  bool cd_found = false;
  bool several_languages = false;
};

// Only a `full` refresh, which is for a new source, chooses the language.
void RefreshEagleWatchState(const Form& form, EagleWatchFindings& findings, bool full);
