// The window is in one of three phases. While idle, its form follows the folders that the player
// types. Build locks the form and starts the worker, which cannot be stopped. A failure leads back
// to idle; after a success there is nothing left to do but close.
#include "setup/window/setup_window.h"

#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <memory>
#include <span>
#include <utility>

#include "host/code_page.h"
#include "host/files.h"
#include "setup/install/paths.h"
#include "setup/services/com.h"
#include "setup/window/artwork.h"
#include "setup/window/choosers.h"
#include "setup/window/eagle_watch_state.h"
#include "setup/window/form.h"
#include "setup/window/log_box.h"
#include "setup/window/progress_bar.h"
#include "setup/window/worker.h"

namespace {

constexpr char kWindowClass[] = "HalvornSetup";
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kIconId = 1;
constexpr int kArtworkLeft = 16;
constexpr int kArtworkBottom = 380;

// Build locks both groups. The refresh after a failure decides on the second.
constexpr ControlId kAlwaysUsable[] = {kBuild, kSource, kDestination};
constexpr ControlId kUsableByFindings[] = {
    kMigrateCampaigns, kMigratePlans, kInstallEagleWatch,          kEagleWatchFolder,
    kBrowseEagleWatch, kLanguage,     kMigrateEagleWatchCampaigns, kMigrateEagleWatchPlans};
constexpr ControlId kUsableUntilSuccess[] = {kBrowseSource, kChooseInstaller, kBrowseDestination};

class SetupWindow {
 public:
  SetupWindow(HWND window, Artwork artwork, const SetupOptions& options)
      : window_(window),
        artwork_(std::move(artwork)),
        form_(window, artwork_.width),
        default_destination_(options.default_destination) {
    form_.Prefill(options);
    Refresh(/*full=*/true);
  }

  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_PAINT:
        DrawArtwork(Painting(window_).Context(), artwork_, kArtworkLeft, kArtworkBottom);
        return 0;
      case WM_COMMAND: OnCommand(LOWORD(wparam), HIWORD(wparam)); return 0;
      // The Enter key asks for this, and only a dialog would answer by itself.
      case DM_GETDEFID: return MAKELONG(phase_ == Phase::Done ? kCancel : kBuild, DC_HASDEFID);
      case WM_MOUSEWHEEL:
        if (ForwardWheel(wparam, lparam)) return 0;
        break;
      case WM_CLOSE: Close(); return 0;
      case WM_DESTROY: PostQuitMessage(0); return 0;
      case WM_SETUP_LOG: {
        const std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(lparam));
        AppendLogLine(form_.Control(kLog), *line, wparam != 0);
        return 0;
      }
      case WM_SETUP_PROGRESS: ShowProgress(form_.Control(kProgress), wparam, lparam); return 0;
      case WM_SETUP_DONE: wparam ? OnSuccess() : OnFailure(); return 0;
      default: break;
    }
    return DefWindowProcA(window_, message, wparam, lparam);
  }

 private:
  enum class Phase { Idle, Busy, Done };

  void OnCommand(int id, int notification) {
    switch (id) {
      case kSource:
      case kEagleWatchFolder:
        if (notification == EN_CHANGE) Refresh(/*full=*/id == kSource);
        break;
      case kInstallEagleWatch: Refresh(/*full=*/false); break;
      case kBrowseSource:
        ChooseFolder(form_.Control(kSource),
                     "Choose your Tolvane's Rainbow Six folder (the one with RainbowSix.exe)");
        break;
      case kChooseInstaller: ChooseInstaller(form_.Control(kSource)); break;
      case kBrowseDestination:
        ChooseFolder(form_.Control(kDestination), "Choose the folder to install Halvorn in");
        break;
      case kBrowseEagleWatch:
        ChooseFolder(
            form_.Control(kEagleWatchFolder),
            "Choose the Eagle Watch CD, or a copy of it (the folder with ENGLISH and data)");
        break;
      case kBuild: Build(); break;
      case kCancel: Close(); break;
      default: break;
    }
  }

  // Browse and Installer work during an install. What they choose waits until the form is unlocked.
  void Refresh(bool full) {
    source_is_new_ |= full;
    if (phase_ != Phase::Idle) return;
    RefreshEagleWatchState(form_, findings_, std::exchange(source_is_new_, false));
  }

  void Build() {
    if (phase_ != Phase::Idle) return;
    SetupOptions options = form_.Read();
    options.default_destination = default_destination_;

    phase_ = Phase::Busy;
    form_.SetText(kLog, "");
    EnableAll(kAlwaysUsable, false);
    EnableAll(kUsableByFindings, false);
    ResetProgress(form_.Control(kProgress));
    if (!StartInstallThread(window_, options)) {
      AppendLogLine(form_.Control(kLog),
                    "The install could not be started: Windows is short of memory.", true);
      OnFailure();
    }
  }

  void OnSuccess() {
    phase_ = Phase::Done;
    ResetProgress(form_.Control(kProgress));
    form_.SetText(kCancel, "Close");
    SetFocus(form_.Control(kCancel));
    EnableAll(kUsableUntilSuccess, false);
    SendMessageA(form_.Control(kCancel), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    AppendSuccessLine(form_.Control(kLog));
  }

  void OnFailure() {
    phase_ = Phase::Idle;
    ShowFailure(form_.Control(kProgress));
    EnableAll(kAlwaysUsable, true);
    findings_.found_in_game_folder = findings_.cd_found = false;
    Refresh(/*full=*/false);
    // Locking the form took the focus away, and without one the keyboard is dead.
    if (!GetFocus() && GetActiveWindow() == window_) SetFocus(form_.Control(kBuild));
  }

  void Close() const {
    if (phase_ != Phase::Busy) DestroyWindow(window_);
  }

  // The log scrolls under the pointer without having the focus. A log that cannot scroll hands the
  // message back to its parent, hence the guard.
  bool ForwardWheel(WPARAM wparam, LPARAM lparam) {
    RECT log;
    GetWindowRect(form_.Control(kLog), &log);
    if (in_wheel_forward_ || !PtInRect(&log, {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)})) {
      return false;
    }
    in_wheel_forward_ = true;
    SendMessageA(form_.Control(kLog), WM_MOUSEWHEEL, wparam, lparam);
    in_wheel_forward_ = false;
    return true;
  }

  void EnableAll(std::span<const ControlId> controls, bool enabled) const {
    for (const ControlId id : controls) form_.Enable(id, enabled);
  }

  HWND window_;
  Artwork artwork_;
  Form form_;
  std::string default_destination_;
  EagleWatchFindings findings_;
  Phase phase_ = Phase::Idle;
  bool source_is_new_ = false;
  bool in_wheel_forward_ = false;
};

// Until the form stands, the window has no SetupWindow and behaves like any other.
LRESULT CALLBACK SetupWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* setup = reinterpret_cast<SetupWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  return setup ? setup->Handle(message, wparam, lparam)
               : DefWindowProcA(window, message, wparam, lparam);
}

HWND CreateMainWindow(int picture_width) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  const WNDCLASSA description{.lpfnWndProc = SetupWindowProc,
                              .hInstance = instance,
                              .hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconId)),
                              .hCursor = LoadCursorA(nullptr, IDC_ARROW),
                              .hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                              .lpszClassName = kWindowClass};
  RegisterClassA(&description);

  RECT frame = {0, 0, picture_width + Form::kSize.cx, Form::kSize.cy};
  AdjustWindowRect(&frame, kWindowStyle, FALSE);
  return CreateWindowExA(0, kWindowClass, "Halvorn Setup 1.0", kWindowStyle, CW_USEDEFAULT,
                         CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                         nullptr, instance, nullptr);
}

// A player who drops the setup into the game's folder finds the source filled in, and a destination
// beside that folder, since none may lie inside it. At the top of a drive, ".." leads nowhere. A
// folder that the code page cannot spell, or that Windows would not take as it is named, proposes
// nothing, as the install would refuse it.
void AddDefaults(SetupOptions& options) {
  wchar_t program[2 * MAX_PATH];
  const std::string folder =
      FolderOf(ToAnsi({program, GetModuleFileNameW(nullptr, program, std::size(program))}));
  if (!WhyUnspelled(folder).empty() || !WhyNotAsTyped(folder).empty()) return;
  const bool in_game_folder = IsFile(folder + "RainbowSix.exe");
  options.default_destination =
      in_game_folder ? FullPath(folder + "..\\Halvorn") : folder + "Halvorn";
  if (options.destination.empty()) options.destination = options.default_destination;
  if (options.source.empty() && in_game_folder) options.source = folder;
}

// Wide, so that a typed character that the code page lacks reaches the boxes as it is.
void RunMessageLoop(HWND window) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

void RunSetupWindow(SetupOptions options, int show_state) {
  const ComApartment apartment;
  const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  AddDefaults(options);

  Artwork artwork = LoadArtwork();
  HWND window = CreateMainWindow(artwork.width);
  if (!window) return;
  SetupWindow setup(window, std::move(artwork), options);
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&setup));
  ShowWindow(window, show_state);
  UpdateWindow(window);
  RunMessageLoop(window);
}
