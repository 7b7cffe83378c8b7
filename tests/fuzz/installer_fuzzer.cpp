// No installer may crash the reader, fail without a reason, or get a name past it that leads out of
// the work folder.

#include <nettle/sha1.h>

#include <algorithm>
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

// Takes the place of Nettle's. With the true digest, every change to a file's bytes, place or size
// would end the run at that file. Here all digests are zero, as the seeds' are, and the check fails
// only where a change hits the digest itself.
extern "C" void sha1_digest(sha1_ctx* /*ctx*/, size_t length, uint8_t* digest) {
  std::fill_n(digest, length, 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream installer(ToInstaller({reinterpret_cast<const char*>(data), size}));
  const auto check = [](const std::string& name, ByteView, std::string&) {
    if (!StaysInside(name)) std::abort();
    return true;
  };
  std::string error;
  const bool succeeded = ReadGogInstaller(installer, "installer.exe", check, {}, error);
  if (succeeded != error.empty()) std::abort();
  return 0;
}
