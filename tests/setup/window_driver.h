// Starts the setup with its window and works it from outside, as a player would. Nothing here
// sleeps for a set time: it waits for what it expects.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/process.h"

// The program gets neither our console nor our handles: Windows starts a windowed program so.
Handle StartProgram(const std::string& program, const std::string& arguments);

class WindowDriver {
 public:
  explicit WindowDriver(const std::string& program, const std::string& arguments = "");
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;
  ~WindowDriver();

  HWND Window() const { return window_; }
  HWND Control(int id) const { return GetDlgItem(window_, id); }
  HANDLE Process() const { return process_.get(); }
  // A dialog that the setup has open, by its title; null when there is none.
  HWND Dialog(const char* title) const;

  std::string Text(int id) const;
  bool IsEnabled(int id) const { return IsWindowEnabled(Control(id)); }
  bool IsTicked(int id) const;
  int Focus() const;
  // How many of the control's pixels on the screen have the colour.
  int CountPixels(int id, COLORREF colour) const;

  void Type(int id, const std::string& text) const;
  // Returns when the setup has dealt with the click.
  void Click(int id) const;
  // Goes to whatever has the focus, through the setup's message loop.
  void Press(int key) const;

  // -1 when the setup does not end.
  int WaitForExit() const;

 private:
  HWND FocusWindow() const;

  Handle process_;
  HWND window_ = nullptr;
};
