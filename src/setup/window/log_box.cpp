/*
 * Writes coloured lines at the end of the log. Both public append functions describe a format and
 * pass it to Append, which applies it only if the control is a rich edit box, so callers need not
 * know which kind they have.
 */
#include "setup/window/log_box.h"

#include <richedit.h>

#include <climits>

namespace {

constexpr COLORREF kErrorColour = RGB(200, 0, 0);
constexpr COLORREF kSuccessColour = RGB(0, 130, 0);
// A point is 20 twips, so this is 16 points.
constexpr LONG kSuccessHeightInTwips = 320;

bool IsRich(HWND log) {
  char name[sizeof kRichLogClass];
  return GetClassNameA(log, name, sizeof name) && lstrcmpiA(name, kRichLogClass) == 0;
}

void Append(HWND log, const std::string& text, CHARFORMAT2A format) {
  // Moves the selection to the end first; otherwise the new text would replace whatever the player
  // had selected.
  const int end = GetWindowTextLengthA(log);
  SendMessageA(log, EM_SETSEL, end, end);
  if (IsRich(log)) {
    format.cbSize = sizeof format;
    // With an empty selection, the format applies to the text inserted next and leaves earlier
    // lines as they are.
    SendMessageA(log, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  }
  SendMessageA(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(log, EM_SCROLLCARET, 0, 0);
  SendMessageA(log, WM_VSCROLL, SB_BOTTOM, 0);
}

}  // namespace

void PrepareLog(HWND log) {
  // Both controls stop at about 32,000 characters, which a full disk's error lines soon pass.
  SendMessageA(log, EM_SETLIMITTEXT, INT_MAX - 1, 0);
  if (IsRich(log)) SendMessageA(log, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
}

void AppendLogLine(HWND log, const std::string& text, bool is_error) {
  CHARFORMAT2A format{};
  format.dwMask = CFM_COLOR;
  if (is_error) {
    format.crTextColor = kErrorColour;
  } else {
    // Restores the system's text colour, so a line that follows an error does not stay red.
    format.dwEffects = CFE_AUTOCOLOR;
  }
  Append(log, text + "\r\n", format);
}

void AppendSuccessLine(HWND log) {
  const std::string line = "Installation complete!";
  CHARFORMAT2A format{};
  format.dwMask = CFM_BOLD | CFM_SIZE | CFM_COLOR;
  format.dwEffects = CFE_BOLD;
  format.yHeight = kSuccessHeightInTwips;
  format.crTextColor = kSuccessColour;
  // Log lines end with a break, so the leading one here leaves an empty line above the message in
  // the rich box.
  Append(log, IsRich(log) ? "\r\n" + line : line + "\r\n", format);
}
