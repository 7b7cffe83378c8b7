// The shell's dialogs behind the Browse and Installer buttons. Each puts the choice into a text
// box, and leaves the box alone when the player cancels.
#pragma once

#include <windows.h>

void ChooseFolder(HWND edit, const char* prompt);
void ChooseInstaller(HWND edit);
