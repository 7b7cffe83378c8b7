// The setup is one file: all that it writes and shows travels in its own resources.
#pragma once

#include <windows.h>

#include <optional>

#include "host/bytes.h"

// The bytes stay valid for as long as the program runs.
inline std::optional<ByteView> FindPayload(const char* name) {
  HRSRC found = FindResourceA(nullptr, name, RT_RCDATA);
  HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
  if (!loaded) return std::nullopt;
  return ByteView(static_cast<const uint8_t*>(LockResource(loaded)),
                  SizeofResource(nullptr, found));
}
