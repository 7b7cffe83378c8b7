#include "host/code_page.h"

#include <windows.h>

std::string ToAnsi(std::wstring_view wide) {
  // UTF-8 lacks no character, and Windows may refuse the flag for it.
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const auto convert = [&](char* out, int room) {
    return WideCharToMultiByte(CP_ACP, flags, wide.data(), wide.size(), out, room, nullptr,
                               nullptr);
  };
  std::string text(convert(nullptr, 0), '\0');
  convert(text.data(), text.size());
  return text;
}

std::wstring ToWide(std::string_view text) {
  // No code page needs more UTF-16 units than bytes.
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), text.size(), wide.data(), wide.size()));
  return wide;
}
