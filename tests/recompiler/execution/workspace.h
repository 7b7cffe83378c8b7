// Where the memory lies that steps work on, for the assembler and for C++ (see struct Workspace).
#pragma once

#define WORKSPACE_WORDS 0x900000
#define WORKSPACE_REAL80 (WORKSPACE_WORDS + 128)
#define WORKSPACE_REAL32 (WORKSPACE_REAL80 + 12)
#define WORKSPACE_REAL64 (WORKSPACE_REAL32 + 4)
// Outside the memory that is compared: a saved FPU also holds addresses and stale registers.
#define WORKSPACE_FPU_IMAGE (WORKSPACE_WORDS + 0x1000)
