#include "host/text.h"

std::string ToLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  }
  return lower;
}

std::string WithTrailingBackslash(std::string_view path) {
  while (path.ends_with('\\') || path.ends_with('/')) path.remove_suffix(1);
  return std::string(path) + '\\';
}
