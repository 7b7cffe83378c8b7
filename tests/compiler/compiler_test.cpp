// tcc.exe as the setup uses it: C goes in with the setup's arguments, and the library that comes
// out is loaded into this process, where its code is both read and run.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/elf_library.h"
#include "support/process.h"
#include "support/program.h"
#include "support/scratch.h"

namespace {

using namespace std::string_literals;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// Writes the source as in.c and runs tcc with the folder as its working folder, so both names stay
// relative and a message begins with "in.c:3:" whatever the folder is called. There are no headers
// and no standard library; the source has to declare what it uses. The result goes back unchecked,
// as some tests want a failure.
ProgramResult RunCompiler(const ScratchFolder& folder, const std::string& source) {
  WriteText(folder / "in.c", source);
  return RunProgram({TCC, "-nostdinc", "-nostdlib", "-shared", "in.c", LIBTCC1, "-o", "out.so"},
                    folder.Path());
}

// Counts output as a failure even when the exit code is 0, so a warning stops the test with its
// own text. It hands back the bytes, not a path, because the folder belongs to this call.
Bytes LibraryFile(const std::string& source) {
  const ScratchFolder folder;
  const ProgramResult result = RunCompiler(folder, source);
  if (result.exit_code != 0 || !result.output.empty()) throw std::runtime_error(result.output);
  return ReadBytes(folder / "out.so");
}

ElfLibrary Compile(const std::string& source) { return ElfLibrary(LibraryFile(source)); }

std::string Hex(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  // The char is taken as uint8_t: as a signed char, 0x89 would be -119 and would index the digits
  // with a negative number.
  for (const uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += {kDigits[byte / 16], kDigits[byte % 16]};
  }
  return text;
}

// The machine code of the function `f`, in hexadecimal.
std::string CodeOf(const std::string& source) {
  // `next` goes in straight after the source, so its address is where `f` ends. This needs `f` to
  // be the last function of the source; a helper such as `g` has to come before it.
  const ElfLibrary library = Compile(source + " void next(void) {}");
  // The view points into the loaded library, so the text is made while `library` still lives.
  return Hex({library.Find<const char>("f"), library.Find<const char>("next")});
}

// Reads the start and the end of the code of `f`. Three bytes are set aside for pushes, and a
// register that is not in use has 90 in its place, so the prolog has the same length in each case.
TEST(Compiler, SavesAndRestoresJustTheRegistersInUse) {
  struct Case {
    const char* source;
    // Four bytes of frame size, low byte first, then the three push places. For `char frame[201]`
    // the size is CC 00 00 00, which is 204: 201 rounded up to a multiple of four.
    const char* frame_size_and_pushes;
    // The restores read below the frame, where the pushes put the registers; 90 takes no slot. The
    // stdcall case ends in 08 00 because the function itself drops its two 4-byte arguments.
    const char* epilog;
  };
  const Case cases[] = {
      {"void f(void) {}", "00 00 00 00 90 90 90", "90 C9 C3"},
      // The fourth variable is the frame.
      {"void f(void) { register int a, b, c, d; a = b = c = d = 0; }", "04 00 00 00 53 56 57",
       "8B 5D F8 8B 75 F4 8B 7D F0 C9 C3"},
      {"void f(void) { register unsigned long a; register char *b, *unused; a = 0; b = 0; }",
       "00 00 00 00 53 56 90", "8B 5D FC 8B 75 F8 C9 C3"},
      {"void f(void) { char frame[201]; register int unused, b, c; b = c = 0; }",
       "CC 00 00 00 90 56 57", "8B B5 30 FF FF FF 8B BD 2C FF FF FF C9 C3"},
      // A block does not give its slot back; a function does.
      {"void f(void) { { register int a; a = 0; } { register int b; b = 0; } }",
       "00 00 00 00 53 56 90", "8B 5D FC 8B 75 F8 C9 C3"},
      {"void g(void) { register int a, b; a = b = 0; } void f(void) { register int a; a = 0; }",
       "00 00 00 00 53 90 90", "8B 5D FC C9 C3"},
      {"void f(void) { register int dead; return; dead = 0; }", "00 00 00 00 53 90 90",
       "8B 5D FC C9 C3"},
      {"__attribute__((stdcall)) void f(int x, int y) { register int a; a = x; }",
       "00 00 00 00 53 90 90", "8B 5D FC C9 C2 08 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string code = CodeOf(c.source);
    // The `s` makes the first literal a std::string, without which two plain character pointers
    // would be added.
    EXPECT_THAT(code, StartsWith("55 89 E5 81 EC "s + c.frame_size_and_pushes));
    // This can match because CodeOf stops exactly where `next` begins; padding between the two
    // functions would end up here.
    EXPECT_THAT(code, EndsWith(c.epilog));
  }
}

// The three variables take the three registers in the order of their declaration, and the
// assignments then work on those registers.
TEST(Compiler, ReachesARegisterVariableWithoutMemory) {
  const std::string code = CodeOf(R"(
      void f(void) {
        register int a, b, c;
        a = b;
        a = (unsigned char)b;
        a = (signed char)c;
        b = (unsigned short)c;
        c = (short)a;
      })");
  // One line for the pushes and one for each assignment, in source order. They are matched as one
  // run, so a load or store between two of them breaks the match.
  EXPECT_THAT(code, HasSubstr("53 56 57 "
                              "8B C6 89 C3 "
                              "8B C6 0F B6 C0 89 C3 "
                              "8B C7 0F BE C0 89 C3 "
                              "0F B7 C7 89 C6 "
                              "0F BF C3 89 C7"));
}

TEST(Compiler, LeavesIneligibleDeclarationsInMemory) {
  // Taking the addresses would be an error if any of them were in a register.
  const std::string code = CodeOf(R"(
      void use(void* first, ...) {}
      void f(register int parameter) {
        register int initialised = 1;
        register char c; register short s; register long long wide;
        register float single; register double precise;
        register struct Word { int field; } defined;
        register struct Word word;
        register int array[1], variable[parameter];
        register int first = sizeof(int), after_another_type;
        int plain;
        static int lasting;
        use(&parameter, &initialised, &c, &s, &wide, &single, &precise, &defined, &word, array,
            variable, &first, &after_another_type, &plain, &lasting, &(register int){0});
        { register int eligible; eligible = 0; }
      })");
  // The one push belongs to `eligible` in the inner block, which shows that the declarations
  // before it took no register. Just the upper two bytes of the frame size are matched, since the
  // lower two depend on how much those variables need.
  EXPECT_THAT(code, HasSubstr("00 00 53 90 90"));
}

// A register has no address, so a statement that needs one has to stop the compiler with an error
// instead of giving wrong code.
TEST(Compiler, StopsAtAUseThatNeedsMemory) {
  const auto as_memory = [](const char* opcode) {
    return "a register variable used as memory (opcode "s + opcode + ")";
  };
  const std::pair<const char*, std::string> cases[] = {
      {"return (int)&a;", as_memory("8d")},
      {"*(char*)&a = 1;", as_memory("88")},
      {"*(short*)&a = 1;", as_memory("8966")},
      {"return *(float*)&a > 0;", as_memory("d9")},
      // Each of these would otherwise land on b, or far outside the stack.
      {"return ((char*)&a)[1];", as_memory("8d")},
      {"return ((struct { char low, high; }*)&a)->high;", as_memory("8d")},
      {"return *(long long*)&a >> 32;", as_memory("8d")},
      {R"(__asm__("incl %0" : "+m"(a));)", as_memory("8d")},
      {R"(__asm__("" : : "D"((char)a));)",
       "a byte of a register variable into a register without bytes"},
  };
  for (const auto& [statement, message] : cases) {
    SCOPED_TRACE(statement);
    const ScratchFolder folder;
    const ProgramResult result =
        RunCompiler(folder, "int f(void) {\n register int a, b;\n"s + statement + " return 0; }");
    EXPECT_EQ(result.exit_code, 1);
    // The whole output is compared, so a second message would fail the test as well.
    EXPECT_EQ(result.output, "in.c:3: error: Halvorn: " + message + "\n");
    // A library left behind after an error could be taken for a good one.
    EXPECT_FALSE(ReadTree(folder.Path()).contains("out.so"));
  }
}

// The outputs are larger than what a pipe holds, so that the compiler cannot finish writing before
// the pipe hangs up.
TEST(Compiler, AnOutputThatCannotBeWrittenWholeIsAnError) {
  // The process id keeps test processes that run at the same time from sharing a pipe.
  const std::string output = R"(\\.\pipe\halvorn-output-)" + std::to_string(GetCurrentProcessId());
  std::string source;
  // A line has 27 to 30 characters, so the 4000 functions make about 119,000 bytes of source, and
  // the output of -E is about as large.
  for (int i = 0; i < 4000; ++i) source += "int f" + std::to_string(i) + "(void) { return 0; }\n";
  // A library and preprocessed text, the two kinds of output tried here.
  const std::vector<std::string> outputs[] = {
      {"-shared", "in.c", LIBTCC1, "-o", output},
      {"-E", "in.c", "-o", output},
  };
  for (const std::vector<std::string>& options : outputs) {
    SCOPED_TRACE(options[0]);
    const ScratchFolder folder;
    WriteText(folder / "in.c", source);
    // The pipe has to be there before the compiler opens its output, and it lasts until the end of
    // this round; the next round makes a new one under the same name.
    const HungUpPipe full_disk(output);
    std::vector<std::string> command = {TCC, "-nostdinc", "-nostdlib"};
    command.insert(command.end(), options.begin(), options.end());
    const ProgramResult result = RunProgram(command, folder.Path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.output, "tcc: error: could not write '" + output + "'\n");
  }
}

// Calls the function as a caller that has values of its own in the callee-saved registers.
int CallFromBusyCaller(int (*function)()) {
  auto eax = reinterpret_cast<uintptr_t>(function);
  // Three different values, so that registers restored in the wrong order show up too.
  int ebx = 111;
  int esi = 222;
  int edi = 333;
  // "+" makes the registers both input and output: what the function leaves in them lands in the
  // variables, where the check below finds it, and this function does not go on with stale values.
  // eax brings the address in and the result out. ecx and edx are listed because a called function
  // may change them.
  asm volatile("call *%%eax"
               : "+a"(eax), "+b"(ebx), "+S"(esi), "+D"(edi)
               :
               : "ecx", "edx", "memory", "cc");
  EXPECT_THAT((std::vector{ebx, esi, edi}), testing::ElementsAre(111, 222, 333));
  return static_cast<int>(eax);
}

TEST(Compiler, ProgramsComputeTheRightResultsAndSpareTheirCaller) {
  const ElfLibrary library = Compile(R"(
      static int fibonacci(int n) {
        register int argument, first, second;
        argument = n;
        if (argument < 2) return argument;
        first = fibonacci(argument - 1);
        second = fibonacci(argument - 2);
        return first + second;
      }
      int recursion(void) { return fibonacci(20); }

      static int choose(int n) {
        register unsigned unused, key, result;
        key = n;
        result = 100;
        switch (key) {
          case 1: return result + 1;
          case 0xfffffffe: for (;;) if (++result == 120) return result;
          case 0x80000000: goto out;
        }
        result = 0;
      out:
        return result;
      }
      int returns(void) { return choose(1) + choose(-2) + choose(1 << 31) + choose(7); }

      int division(void) {
        register int a, b, c;
        a = -2000000000; b = 1000003; c = 7000000;
        return (long long)a * b / c + (unsigned long long)-a * b % c;
      }

      int narrow_reads(void) {
        register unsigned a, b, c;
        a = 0x1234f681; b = a + 1; c = b + 1;
        return (signed char)a + (unsigned char)b + (signed char)c + (short)b + (unsigned short)c;
      }

      int pointers(void) {
        struct Node { int value; long long wide; struct Node* next; } last = {5, 1LL << 40, 0},
                                                                      first = {3, 0, &last};
        register struct Node* node;
        register int sum, steps;
        sum = steps = 0;
        for (node = &first; node; node = node->next) {
          sum += node->value++ * (steps++ + 10) + (node->wide >> 38);
        }
        return sum * 100 + last.value * 10 + steps;
      }

      int moving_stack(void) {
        register int size, i;
        size = 50;
        int squares[size];
        for (i = 0; i < size; i++) squares[i] = i * i;
        return squares[size - 1];
      }

      static int quotient(int* dividend, long long a, long long b) {
        return *dividend / (((a | b) & 0xffff) + 2);
      }
      int spilled_halves(void) { int n = -700; return quotient(&n, 4, 1); })");

  // The expected values are worked out by the compiler of this test. In `returns`, choose(-2)
  // counts from 100 to 120, choose(1 << 31) jumps out with 100 and choose(7) gives 0. In
  // `pointers`, the sum is 30 + 55 + 4 = 89, the last value has become 6 and there were 2 steps:
  // 8900 + 60 + 2. In `spilled_halves`, 4 | 1 is 5, plus 2 is 7, and -700 / 7 is -100.
  const std::pair<const char*, int> cases[] = {
      {"recursion", 6765},
      {"returns", 101 + 120 + 100},
      {"division", -2000000000LL * 1000003 / 7000000 + 2000000000LL * 1000003 % 7000000},
      {"narrow_reads", -0x7f + 0x82 - 0x7d - 0x97e + 0xf683},
      {"pointers", (3 * 10 + 5 * 11 + 4) * 100 + 62},
      {"moving_stack", 49 * 49},
      {"spilled_halves", -100},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CallFromBusyCaller(library.Find<int()>(name)), expected);
  }
}

TEST(Compiler, NegationFlipsTheSignOfANaNToo) {
  const ElfLibrary library = Compile("long double negate(long double x) { return -x; }");
  const auto negate = library.Find<long double(long double)>("negate");
  EXPECT_EQ(negate(1.5L), -1.5L);
  // A NaN equals nothing, itself included, so the sign bit is read instead. A negation done as a
  // subtraction from zero need not flip it.
  EXPECT_TRUE(std::signbit(negate(std::numeric_limits<long double>::quiet_NaN())));
}

TEST(Compiler, ALibraryLeavesNoCallForItsLoaderToResolve) {
  const Bytes file = LibraryFile(R"(
      long long divide(long long a, long long b) { return a / b; }
      long long half(long long a) { return divide(a, 2); }
      void next(void) {})");
  const ElfLibrary library(file);
  // Runs the call from one function of the library to the other, with a number that does not fit
  // in 32 bits.
  EXPECT_EQ(library.Find<int64_t(int64_t)>("half")(-(1LL << 40)), -(1LL << 39));

  // The bytes from `divide` to `next` cover `half` as well, and with it the call to be checked.
  const std::string loaded(library.Find<char>("divide"), library.Find<char>("next"));
  // Finding the loaded bytes unchanged in the file shows that no address in them was filled in on
  // loading.
  EXPECT_TRUE(std::string(file.begin(), file.end()).find(loaded) != std::string::npos)
      << "the loader had to change the code";
}

TEST(Compiler, ALibraryExportsOnlyWhatItsSourceDefines) {
  // The source defines `f` alone, so nothing that comes in from LIBTCC1 may show among the
  // exports.
  EXPECT_THAT(Compile("long long f(long long a) { return a / 3; }").Exports(),
              testing::ElementsAre(testing::Key("f")));
}

TEST(Compiler, TheHelpersHaveNoRegisterVariables) {
  constexpr std::string_view kPrologStart = "\x55\x89\xE5\x81\xEC";
  // Five bytes of prolog start and four of frame size come before the push places.
  constexpr size_t kFirstPush = 9;
  const std::string archive = ReadText(LIBTCC1);
  std::vector<std::string> pushes;
  // Each search resumes one byte after the last match, so the loop moves on and ends when nothing
  // more is found.
  for (size_t at = 0; (at = archive.find(kPrologStart, at + 1)) != std::string::npos;) {
    pushes.push_back(Hex(archive.substr(at + kFirstPush, 3)));
  }
  // Each() holds for an empty list too; without this line a prolog that no longer matches would
  // let the test pass.
  EXPECT_THAT(pushes, testing::Contains("90 90 90"));
  EXPECT_THAT(pushes, testing::Each("90 90 90"));
}

}  // namespace
