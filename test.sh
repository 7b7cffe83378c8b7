#!/usr/bin/env bash
# Sets up what is missing, checks the formatting, builds both presets and runs every test.
source "$(dirname "$0")/scripts/common.sh"
cd "$root"

scripts/deps --all
scripts/lint
for preset in native windows; do
  say "Building and testing: $preset"
  cmake --preset "$preset" --log-level=WARNING -DBUILD_TESTING=ON >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" --parallel "$(nproc)"
done
