#include "setup/window_driver.h"

#include <algorithm>
#include <stdexcept>

#include "setup/window/gdi.h"

namespace {

constexpr DWORD kPatienceInMs = 60'000;
constexpr DWORD kPollInMs = 10;

}  // namespace

bool WaitFor(const std::function<bool()>& condition) {
  for (const DWORD start = GetTickCount(); !condition(); Sleep(kPollInMs)) {
    if (GetTickCount() - start > kPatienceInMs) return false;
  }
  return true;
}

Handle StartProgram(const std::string& program, const std::string& arguments) {
  std::string line = '"' + program + "\" " + arguments;
  STARTUPINFOA startup{.cb = sizeof startup, .dwFlags = STARTF_USESTDHANDLES};
  PROCESS_INFORMATION started;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      nullptr, &startup, &started)) {
    throw std::runtime_error("cannot start " + line);
  }
  CloseHandle(started.hThread);
  return Handle(started.hProcess);
}

WindowDriver::WindowDriver(const std::string& program, const std::string& arguments)
    : process_(StartProgram(program, arguments)) {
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
  return IsWindowVisible(window) && owner == GetProcessId(Process()) ? window : nullptr;
}

std::string WindowDriver::Text(int id) const {
  std::string text(SendMessageA(Control(id), WM_GETTEXTLENGTH, 0, 0) + 1, '\0');
  text.resize(
      SendMessageA(Control(id), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  return text;
}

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

int WindowDriver::WaitForExit() const {
  DWORD exit_code = -1;
  if (WaitForSingleObject(Process(), kPatienceInMs) == WAIT_OBJECT_0) {
    GetExitCodeProcess(Process(), &exit_code);
  }
  return static_cast<int>(exit_code);
}
