#!/usr/bin/env bash
# Sets up what is missing and builds. Then it installs the sample game with the real setup and plays
# it, or, given arguments, passes them to the setup.
source "$(dirname "$0")/scripts/common.sh"
win=$root/scripts/win

# Standard output is the setup's alone.
"$root/scripts/build" >&2

if (($#)); then
  if [[ -f $root/dist/release/HalvornSetup.exe ]]; then
    say "Running dist/release/HalvornSetup.exe"
    exec "$win" "$root/dist/release/HalvornSetup.exe" "$@"
  fi
  say "Running dist/sample/HalvornSetup.exe, which carries a stand-in runtime and knows only the" \
    "sample game's files: no release setup is built (see scripts/build)"
  exec "$win" "$root/dist/sample/HalvornSetup.exe" "$@"
fi

cd "$root/dist/sample"
rm -rf Halvorn
say "Installing the sample game, with Eagle Watch, into dist/sample/Halvorn"
"$win" HalvornSetup.exe --source game --dest Halvorn --migrate --plans --eaglewatch --ewmigrate --ewplans
say "Playing the sample game from its recompiled code"
"$win" Halvorn/Halvorn.exe
say "Playing its mission pack"
"$win" Halvorn/Halvorn.exe -missionpack
