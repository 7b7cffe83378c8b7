/*
 * Runs a program as a child process, finds its dialog, and reads and works the dialog's controls
 * through window messages. The constructor waits until the dialog is up and something in it has
 * the focus, and the other methods build on that window and process. Pixels are counted on the
 * screen itself, so the count sees what was painted. The destructor ends the process and waits
 * until it is gone.
 */
#include "setup/window_driver.h"

#include <algorithm>
#include <stdexcept>

#include "setup/window/gdi.h"

Handle StartProgram(const std::string& program, const std::string& arguments) {
  return StartProcess('"' + program + "\" " + arguments, {.creation_flags = DETACHED_PROCESS});
}

WindowDriver::WindowDriver(const std::string& program, const std::string& arguments)
    : process_(StartProgram(program, arguments)) {
  // A dialog can be visible before anything has the focus, and Press needs a focus, so both are
  // awaited. A constructor that throws runs no destructor, hence the TerminateProcess here.
  if (!WaitFor([&] { return (window_ = Dialog("Halvorn Setup 1.0")) && FocusWindow(); })) {
    TerminateProcess(Process(), 1);
    throw std::runtime_error("no window came of " + program);
  }
}

WindowDriver::~WindowDriver() {
  TerminateProcess(Process(), 1);
  WaitForExit();
}

HWND WindowDriver::Dialog(const char* title) const {
  HWND window = FindWindowA(nullptr, title);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Another process may have a window of the same title, so the owner is compared too.
  return IsWindowVisible(window) && owner == GetProcessId(Process()) ? window : nullptr;
}

std::string WindowDriver::Text(int id) const { return WindowText(Control(id)); }

bool WindowDriver::IsTicked(int id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }

HWND WindowDriver::FocusWindow() const {
  GUITHREADINFO info{.cbSize = sizeof info};
  GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info);
  return info.hwndFocus;
}

int WindowDriver::Focus() const { return GetDlgCtrlID(FocusWindow()); }

int WindowDriver::CountPixels(int id, COLORREF colour) const {
  RECT area;
  GetWindowRect(Control(id), &area);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const BITMAPINFO format{{sizeof(BITMAPINFOHEADER), width, height, 1, 32}};
  void* bits = nullptr;
  const GdiObject<HBITMAP> copy(
      CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  SelectObject(memory, copy.get());
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  // The bitmap is still selected here; deleting the DC releases it, so that copy can delete it
  // later.
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  const auto* pixels = static_cast<const RGBQUAD*>(bits);
  return std::count_if(pixels, pixels + width * height, [&](const RGBQUAD& pixel) {
    return RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue) == colour;
  });
}

void WindowDriver::Type(int id, const std::string& text) const {
  SendMessageA(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void WindowDriver::Click(int id) const { SendMessageA(Control(id), BM_CLICK, 0, 0); }

void WindowDriver::Press(int key) const { PostMessageA(FocusWindow(), WM_KEYDOWN, key, 0); }

int WindowDriver::WaitForExit() const { return WaitForExitCode(Process()); }
