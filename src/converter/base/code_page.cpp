#include "converter/base/code_page.h"

#include <windows.h>

namespace texwain {

AnsiText ToAnsi(std::wstring_view wide) {
  AnsiText ansi;
  // UTF-8 lacks no character, and Windows refuses the flag and the default character for it.
  const bool is_utf8 = GetACP() == CP_UTF8;
  const DWORD flags = is_utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  const auto convert = [&](char* out, int room) {
    return WideCharToMultiByte(CP_ACP, flags, wide.data(), wide.size(), out, room,
                               is_utf8 ? nullptr : "?", is_utf8 ? nullptr : &used_default);
  };
  ansi.text.resize(convert(nullptr, 0));
  convert(ansi.text.data(), ansi.text.size());
  ansi.fits = !used_default;
  return ansi;
}

std::wstring ToWide(std::string_view text) {
  // No code page needs more UTF-16 units than bytes.
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), text.size(), wide.data(), wide.size()));
  return wide;
}

}  // namespace texwain
