// Random programs: steps of the catalogue, inside branches, loops, switches and calls. One step
// proves a translation; only sequences prove what the recompiler leaves out between them, which is
// flags nobody reads, registers that need no saving, and x87 values that stay in C variables.
#pragma once

#include <random>

#include "recompiler/execution/batch.h"

// Adds the functions of one program, which always ends, starts with `fpu_depth` values on the x87
// stack and never depends on an undefined flag.
void AddRandomProgram(Batch& batch, std::mt19937& random, int fpu_depth);
