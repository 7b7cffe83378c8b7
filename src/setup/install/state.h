// What every step of an install is handed: the player's choices, and the way to the player.
#pragma once

#include <string>

#include "host/setup_host.h"
#include "setup/install/claim.h"
#include "setup/install/options.h"

// The copy steps report their progress once in so many files.
constexpr int kFilesPerProgressReport = 25;

struct InstallState {
  SetupOptions options;
  const SetupHost& host;
  DestinationClaim& claim;

  void Log(const std::string& line) const { host.log(line, false); }
  void LogError(const std::string& line) const { host.log(line, true); }

  // For `return state.Fail(...)`, where the error ends the install.
  [[nodiscard]] bool Fail(const std::string& line) const {
    LogError(line);
    return false;
  }
};
