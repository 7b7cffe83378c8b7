// The box in which the install's lines appear. It is a rich edit control, which can colour them,
// or a plain one on a system that has no other.
#pragma once

#include <windows.h>

#include <string>

constexpr char kRichLogClass[] = "RICHEDIT50W";

// Call once, on the new control.
void PrepareLog(HWND log);

void AppendLogLine(HWND log, const std::string& text, bool is_error);
void AppendSuccessLine(HWND log);
