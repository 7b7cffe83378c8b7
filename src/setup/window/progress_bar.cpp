/*
 * Implements a small window class that draws a framed bar from three stored numbers: position,
 * range and an error flag. The helper functions send it standard progress bar messages, the window
 * procedure stores what they carry, and each store asks for a repaint. The class must be
 * registered before the form creates the bar.
 */
#include "setup/window/progress_bar.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

#include "setup/window/gdi.h"

namespace {

constexpr COLORREF kFrameColour = RGB(188, 188, 188);
constexpr COLORREF kEmptyColour = RGB(230, 230, 230);
constexpr COLORREF kErrorColour = RGB(204, 0, 0);
constexpr int kDefaultRange = 100;

// A bar keeps its state in its window's extra bytes, at these offsets.
enum Field { kPosition = 0, kRange = 4, kError = 8, kStateSize = 12 };

void Store(HWND bar, Field field, LONG value) {
  SetWindowLongA(bar, field, value);
  InvalidateRect(bar, nullptr, FALSE);
}

// A brush made within a drawing call is deleted at the end of that statement, after the call has
// used it.
GdiObject<HBRUSH> Brush(COLORREF colour) { return GdiObject<HBRUSH>(CreateSolidBrush(colour)); }

void Paint(HWND bar) {
  const Painting painting(bar);
  RECT area;
  GetClientRect(bar, &area);
  FrameRect(painting.Context(), &area, Brush(kFrameColour).get());
  InflateRect(&area, -1, -1);

  // At least 1, since the range is a divisor below.
  const int64_t range = std::max<LONG>(GetWindowLongA(bar, kRange), 1);
  const int64_t position = std::clamp<int64_t>(GetWindowLongA(bar, kPosition), 0, range);
  RECT filled = area;
  RECT empty = area;
  // In a bar 300 wide the frame leaves 298 pixels, so position 50 of 100 fills 149. The 64-bit
  // product matters for large ranges: 100,000,000 times 298 would overflow 32 bits.
  filled.right = empty.left = area.left + position * (area.right - area.left) / range;
  const COLORREF colour = GetWindowLongA(bar, kError) ? kErrorColour : GetSysColor(COLOR_HIGHLIGHT);
  FillRect(painting.Context(), &filled, Brush(colour).get());
  FillRect(painting.Context(), &empty, Brush(kEmptyColour).get());
}

LRESULT CALLBACK ProgressBarProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // Windows zeroes the extra bytes, so position and error flag need no starting value.
    case WM_CREATE: Store(bar, kRange, kDefaultRange); return 0;
    case PBM_SETPOS: Store(bar, kPosition, wparam); return 0;
    case PBM_SETRANGE32:
      // Keeps only the span: 0 to 250 is stored as 250, and an empty or reversed range as 1.
      Store(bar, kRange, static_cast<LPARAM>(wparam) < lparam ? lparam - wparam : 1);
      return 0;
    case PBM_SETBARCOLOR: return CLR_DEFAULT;
    case PBM_SETSTATE: Store(bar, kError, wparam == PBST_ERROR); return PBST_NORMAL;
    // Claims the background as erased. Paint covers the whole area itself, so erasing would only
    // add flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: Paint(bar); return 0;
    default: return DefWindowProcA(bar, message, wparam, lparam);
  }
}

}  // namespace

void RegisterProgressBar() {
  const WNDCLASSA description{.lpfnWndProc = ProgressBarProc,
                              .cbWndExtra = kStateSize,
                              .hInstance = GetModuleHandleA(nullptr),
                              .hCursor = LoadCursorA(nullptr, IDC_ARROW),
                              .lpszClassName = kProgressBarClass};
  RegisterClassA(&description);
}

void ShowProgress(HWND bar, int position, int range) {
  // The order of the two messages does not matter, because the position is clamped when it is
  // drawn, not when it is stored.
  SendMessageA(bar, PBM_SETRANGE32, 0, range);
  SendMessageA(bar, PBM_SETPOS, position, 0);
}

void ResetProgress(HWND bar) {
  // Later progress messages do not touch the error flag, so without this a new install would run
  // in red.
  SendMessageA(bar, PBM_SETSTATE, PBST_NORMAL, 0);
  SendMessageA(bar, PBM_SETPOS, 0, 0);
}

void ShowFailure(HWND bar) {
  ShowProgress(bar, kDefaultRange, kDefaultRange);
  SendMessageA(bar, PBM_SETSTATE, PBST_ERROR, 0);
}
