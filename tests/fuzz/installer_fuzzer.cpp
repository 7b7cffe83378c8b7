// No installer may crash the reader, fail without a reason, or get a name past it that leads out of
// the work folder.

#include <cstdlib>
#include <sstream>

#include "fuzz/installer_input.h"
#include "setup/gog/installer_reader.h"

namespace {

bool StaysInside(const std::string& name) {
  return !name.starts_with('\\') && (name + '\\').find("\\..\\") == std::string::npos &&
         name.find_first_of(std::string_view(":/\0", 3)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream installer(ToInstaller({reinterpret_cast<const char*>(data), size}));
  const auto check = [](const std::string& name, ByteView, std::string&) {
    if (!StaysInside(name)) std::abort();
    return true;
  };
  std::string error;
  const bool succeeded = ReadGogInstaller(installer, check, {}, error);
  if (succeeded != error.empty()) std::abort();
  return 0;
}
