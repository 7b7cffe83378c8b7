// executable_seeds FOLDER: small executables for the fuzzer to start from. One is made of the
// shapes that the analysis looks for; the others are slices of a real program's code.

#include <string>

#include "recompiler/image/game_image.h"
#include "support/assembler.h"
#include "support/scratch.h"

namespace {

constexpr uint32_t kSliceSize = 512;
constexpr uint32_t kSliceDistance = 0x2000;

constexpr const char* kShapes = R"(
  main:    push stub
           cmp ecx, 2
           ja done
           movzx eax, byte [ecx + indices]
           jmp [table + eax*4]
  first:   neg eax
           jmp [table + 4 + eax*4]
  second:  fld dword [eax]
           fxch
           fstp qword [ebx]
           rep movsd
           call [import(1)]
  done:    call [import(0)]
  table:   dd first, second
  indices: db 0, 1, 1
           int3
  handler: mov eax, resume
           ret
  resume:  ret
  stub:    mov eax, record
           jmp near main
           int3
           section .data
  record:  dd 0x19930520, 0, 0, 1, block
  block:   dd 0, 0, 0, 1, catch
  catch:   dd 0, 0, 0, handler)";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  const std::string folder = argv[1];
  WriteBytes(folder + "/shapes", Assemble(kShapes).file);

  rc::GameImage image;
  std::string reason;
  if (!rc::LoadGameImage(ReadBytes(REAL_PROGRAM), image, reason)) return 1;
  for (uint32_t address = image.code_start; address < image.code_end; address += kSliceDistance) {
    const ByteView code = image.BytesAt(address, kSliceSize);
    WriteBytes(folder + "/slice-" + std::to_string(address),
               BuildExecutable({.timestamp = 0,
                                .sections = {{".text", 0x1000, {code.begin(), code.end()}}},
                                .imports_rva = 0x2000}));
  }
}
