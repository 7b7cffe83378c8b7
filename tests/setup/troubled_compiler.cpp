// Takes the compiler's place to show what the real one does not do on demand. It waits for as long
// as a test holds the gate, prints 200 KB, and fails unless its first argument is "succeed".
#include "setup/troubled_compiler.h"

#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (HANDLE gate = OpenEventA(SYNCHRONIZE, FALSE, kCompilerGate)) {
    WaitForSingleObject(gate, INFINITE);
  }
  for (int i = 1; i < argc; ++i) std::fprintf(stderr, "[%s]", argv[i]);
  std::fflush(stderr);
  std::fputs(std::string(200'000, 'x').c_str(), stdout);
  return argc > 1 && std::string(argv[1]) == "succeed" ? 0 : 1;
}
