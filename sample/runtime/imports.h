// The little of Windows that the sample game uses: enough to print and to exit.
#pragma once

#include "runtime/machine.h"
#include "runtime/stored_game.h"

// Fills the import slots of the placed game. Throws std::runtime_error when it imports more.
void ServeImports(const StoredGame& game, Machine& machine);
