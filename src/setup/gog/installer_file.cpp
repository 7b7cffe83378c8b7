/*
 * Gives random access to a stream, checking each read against the size measured once at
 * construction.
 */
#include "setup/gog/installer_file.h"

namespace gog {

InstallerFile::InstallerFile(std::istream& stream) : stream_(stream) {
  const std::streamoff end = stream_.seekg(0, std::ios::end).tellg();
  // tellg gives -1 on a failed stream, and the size then stays 0.
  if (end > 0) size_ = end;
}

bool InstallerFile::Read(uint64_t position, std::span<uint8_t> bytes) {
  return Contains(position, bytes.size()) && stream_.seekg(static_cast<std::streamoff>(position)) &&
         stream_.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
}

}  // namespace gog
