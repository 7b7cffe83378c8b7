// The thread on which the window's install runs. It has its own copy of the options and reports by
// posting three messages, so it shares nothing with the window.
#pragma once

#include <windows.h>

#include "setup/install/options.h"

// wparam: 1 for an error line. lparam: a std::string, which the receiver deletes.
constexpr UINT WM_SETUP_LOG = WM_APP + 1;
// wparam: the position. lparam: the range.
constexpr UINT WM_SETUP_PROGRESS = WM_APP + 2;
// wparam: 1 when the install succeeded.
constexpr UINT WM_SETUP_DONE = WM_APP + 3;

// False when the thread could not be started; then no message follows.
bool StartInstallThread(HWND window, const SetupOptions& options);
