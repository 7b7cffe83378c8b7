#include "setup/window/worker.h"

#include <functional>
#include <memory>

#include "host/handle.h"
#include "setup/services/services.h"

namespace {

constexpr DWORD kFullQueuePauseInMs = 10;

struct Work {
  HWND window;
  SetupOptions options;
};

// A window's queue holds 10,000 messages, and an install in which every file fails can outrun it.
// Were the last message lost, the window would stay busy for ever.
void Post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  while (!PostMessageA(window, message, wparam, lparam) && IsWindow(window)) {
    Sleep(kFullQueuePauseInMs);
  }
}

void HostLog(HWND window, const std::string& text, bool is_error) {
  Post(window, WM_SETUP_LOG, is_error, reinterpret_cast<LPARAM>(new std::string(text)));
}

void HostProgress(HWND window, int32_t position, int32_t range) {
  Post(window, WM_SETUP_PROGRESS, position, range);
}

DWORD WINAPI InstallThread(void* parameter) {
  const std::unique_ptr<const Work> work(static_cast<Work*>(parameter));
  const bool ok = RunInstallFromForm(work->options, std::bind_front(HostLog, work->window),
                                     std::bind_front(HostProgress, work->window));
  Post(work->window, WM_SETUP_DONE, ok, 0);
  return ok ? 0 : 1;
}

}  // namespace

bool StartInstallThread(HWND window, const SetupOptions& options) {
  auto* work = new Work{window, options};
  const Handle thread(CreateThread(nullptr, 0, InstallThread, work, 0, nullptr));
  if (!thread) delete work;
  return thread != nullptr;
}
