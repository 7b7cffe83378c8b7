// The parts of the sample game that are written in assembly, in the shapes that the compilers of
// the 1990s gave them and ours does not.
#pragma once

#include <stddef.h>

// The noise of a step onto `tile`: a switch whose two tables lie in the code section.
int StepNoise(int tile);

// Each is a repeated string instruction.
size_t TextLength(const char* text);
void CopyBytes(void* to, const void* from, size_t count);
void FillWords(void* to, int value, size_t count);
