// Where and under what name a setup writes. A destination is one setup's at a time: two that
// wrote the same files side by side would leave each file with either's bytes. Its work folders
// are made new by each run, and every file that it writes lands inside it and outside the game's
// folders, whatever links lead elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/files.h"
#include "host/handle.h"

struct InstallState;

// Held while the destination is in this setup's hands, and let go when the install ends however
// it ends, also when the setup itself is ended.
class DestinationClaim {
 public:
  // True when no other setup installs into the destination, which exists, and the work folders
  // that an earlier run left and this one needs are gone. Taking it again does nothing.
  bool Take(const InstallState& state, const std::string& destination);
  // Lets the destination go before the install ends, which leaves it as it would be without one.
  void Release() {
    writes_.reset();
    lock_.reset();
  }

 private:
  Handle lock_;
  std::string destination_;
  std::optional<PartialWrites> writes_;
};

// The file that stands for the claim, which no other setup can take while it is held. A setup
// replaces or deletes only one that a setup made.
constexpr char kClaimFile[] = "Halvorn setup - in use";
// What it holds, so that one that a setup left is known from a player's file of that name.
constexpr std::string_view kClaimText = "A setup of Halvorn is installing into this folder.\r\n";

// False, naming the first, when one of the files `relative` to `folder` would land outside the
// destination or in the Rainbow Six or Eagle Watch folder, through whatever link at whatever depth.
bool LandsInside(const InstallState& state, const std::string& destination,
                 const std::string& folder, const std::vector<std::string>& relative);
