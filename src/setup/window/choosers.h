// The shell's dialogs behind the Browse and Installer buttons. Each puts the choice into a text
// box, and leaves the box alone when the player cancels. The path goes in wide, as the dialog gives
// it: the box is read strictly when it is used.
#pragma once

#include <windows.h>

void ChooseFolder(HWND edit, const char* prompt);
void ChooseInstaller(HWND edit);
