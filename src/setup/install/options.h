// What the player asks of an install, on the command line or in the form.
#pragma once

#include <string>

struct SetupOptions {
  // The Rainbow Six folder, or the game's GOG installer.
  std::string source;
  std::string destination;
  // The folder that the window proposes: the only one that it may create without being asked.
  std::string default_destination;
  // The Eagle Watch CD, or a copy of it.
  std::string eagle_watch_folder;
  // Eagle Watch's language; when it is empty, the files decide.
  std::string language;

  bool migrate_campaigns = false;
  bool migrate_plans = false;
  bool install_eagle_watch = false;
  bool migrate_eagle_watch_campaigns = false;
  bool migrate_eagle_watch_plans = false;
  bool console = false;

  bool operator==(const SetupOptions&) const = default;
};
