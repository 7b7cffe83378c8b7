// A flat progress bar of our own. Without visual styles the system's cannot show that an install
// failed; this one answers the same messages, turns red, and looks alike on every Windows.
#pragma once

#include <windows.h>

constexpr char kProgressBarClass[] = "HalvornProgress";

void RegisterProgressBar();

void ShowProgress(HWND bar, int position, int range);
void ResetProgress(HWND bar);
// Full and red.
void ShowFailure(HWND bar);
