// The catalogue of steps: short runs of instructions, with what the processor's manual says of
// their flags. Nothing here says what a step computes; the processor does. A step works from any
// registers and at any address, and leaves esp as it was, so steps can be strung together.
//
// The tests try every pair of boundary values, one in eax, ebx, esi, [A] and st(0), the other in
// ecx, edx, edi, ebp, [B] and st(1). So most steps take an operand from either side.
#include "recompiler/execution/workspace.h"

        .intel_syntax noprefix

        A = WORKSPACE_WORDS
        B = A + 4
        REAL32 = WORKSPACE_REAL32
        REAL64 = WORKSPACE_REAL64
        REAL80 = WORKSPACE_REAL80
        IMAGE = WORKSPACE_FPU_IMAGE

        CF = 0x1; PF = 0x4; AF = 0x10; ZF = 0x40; SF = 0x80; OF = 0x800
        ALL = CF | PF | AF | ZF | SF | OF

.macro FAMILY name
        .section .rdata$step_texts
        family = .
        .asciz "\name"
        FLAGS
.endm

// For the steps that follow: the flags they define, leave undefined, and need defined.
.macro FLAGS sets=0, spoils=0, reads=0
        flags_set = \sets; flags_spoiled = \spoils; flags_read = \reads
.endm
.macro LOGIC_FLAGS
        FLAGS ALL-AF, AF
.endm

// One record as struct Step has it. The last three concern the x87 stack.
.macro STEP text, needs=0, pushes=0, room=0
        .section .rdata$step_texts
7:      .asciz "\text"
        .section .rdata$step_code
8:      \text
9:      .section .rdata$steps
        .long family, 7b, 8b, 9b, flags_set, flags_spoiled, flags_read, \needs, \pushes, \room
.endm

.macro STEPS texts:vararg
  .irp text, \texts
        STEP "\text"
  .endr
.endm

// The same beginning and end around each of several middles.
.macro EACH before, after, middles:vararg
  .irp middle, \middles
        STEP "\before \middle\after"
  .endr
.endm

.macro ONE_OPERAND before, after
        EACH "\before", "\after", eax, ecx, esi, "dword ptr [A]", bx, di, "word ptr [B]"
        EACH "\before", "\after", al, dh, "byte ptr [A]"
.endm

.macro TWO_OPERANDS op
        EACH \op,, "eax, ecx", "esi, edi", "edx, ebx", "ebp, esi", "ebx, ebx"
        EACH \op,, "edi, [A]", "[A], edx"
        EACH \op,, "eax, 0x80000000", "esi, -1", "ecx, 1", "dword ptr [B], 0x7fffffff"
        EACH \op,, "ax, cx", "di, si", "si, si", "dx, [A]", "[B], bx"
        EACH \op,, "ax, 0x8000", "bp, -1", "word ptr [A], 0x7fff"
        EACH \op,, "al, cl", "bh, dh", "ch, al", "ah, al", "dl, dl", "bl, [B]", "[A], ch"
        EACH \op,, "al, 0x80", "dh, -1", "byte ptr [B], 1"
.endm

        .section .rdata$steps
        .globl _steps_begin, _steps_end
_steps_begin:

FAMILY Moves
        TWO_OPERANDS mov
        EACH mov,, "eax, [B]", "[B], eax", "al, [B]", "[A+1], al", "ecx, eax", "ebx, edi"
  .irp op, movzx, movsx
        EACH \op,, "eax, cl", "esi, ah", "ebx, bl", "edi, byte ptr [A]", "eax, di", "esi, si"
        EACH \op,, "ebp, word ptr [B]", "ax, dh", "si, byte ptr [B]"
  .endr
        EACH lea,, "eax, [ecx]", "esi, [edi+eax*8-1]", "ebx, [ebx+ebx*2]", "edx, [esi*4+0x10]"
        EACH lea,, "ebp, [esp+edx*2]", "ecx, [0x1234]", "si, [eax+ecx]"
        STEPS ".byte 0x64; lea edi, [ebx+4]" // An fs prefix, which lea ignores.

FAMILY Transfers
        STEPS nop, cdq, cwde, cbw, cld, std, "jmp 1f; 1:"
        EACH xchg,, "eax, ecx", "esi, edi", "ebx, ebx", "[A], edx", "ax, di", "[B], si", "al, ah"
        EACH xchg,, "bl, dh", "[A], ch"
        STEPS "mov eax, A; xchg [eax], eax"
        STEPS "mov fs:[0x14], eax; mov ecx, fs:[0x14]", "mov ss:[A], ecx; mov edx, es:[A]"
        STEPS "mov eax, 0; cpuid", "mov ecx, 0; jecxz 1f; not eax; 1:", "jecxz 1f; not eax; 1:"
        LOGIC_FLAGS
        STEPS "and ebx, 15; mov [A+ebx*4], ecx", "and edi, 31; mov dl, [A+edi]"
        STEPS "mov ebp, A+64; and esi, 7; mov esi, [ebp+esi*8-64]"
        STEPS "mov ebx, A; and eax, 0xffff007f; xlatb"
        STEPS "and ecx, 7; 1: lea eax, [eax+ecx]; jecxz 2f; loop 1b; 2:"
        // Only the jump back tells that the carry is read, and that eax has changed at the exit.
        STEPS "and ecx, 3; 1: setc dl; jecxz 2f; dec ecx; add eax, esi; jmp 1b; 2:"
        FLAGS ALL
  .irp op, loope, loopne
        STEP "and ecx, 3; inc ecx; 1: lea eax, [eax+1]; cmp al, dl; \op 1b"
  .endr

FAMILY Stack
        EACH push, "; pop edx", eax, esi, esp, -1, 0x12345678, "dword ptr [A]", "dword ptr [esp-8]"
        EACH "push ecx; pop",, eax, esi, "dword ptr [A]", "dword ptr [esp-12]"
        EACH push, "; pop di", ax, sp, "word ptr [A]", "word ptr -2"
        STEPS "push dx; pop word ptr [A]", "push cx; push bx; pop eax", "push esp; pop esp"
        STEPS "push eax; push dword ptr [esp]; pop ecx; pop edx", "pushad; mov [esp+8], ecx; popad"
        STEPS "pushad; mov [esp+12], ecx; mov ebx, [esp]; xchg [esp+28], ebx; popad"
        STEPS "push eax; mov ebp, esp; push ecx; leave"
        STEPS "mov fs:[0x14], ebx; push fs:[0x14]; pop fs:[0x14]; mov edi, fs:[0x14]"
        STEPS "push sp; pop sp", "push dx; push cx; pop word ptr [esp]; pop ax"

FAMILY Arithmetic
        FLAGS ALL
        TWO_OPERANDS add
        TWO_OPERANDS sub
        ONE_OPERAND neg
        STEPS "push ebx; add [esp], ecx; pop edx", "sub esp, 8; add esp, 8"
        FLAGS ALL, 0, CF
        TWO_OPERANDS adc
        TWO_OPERANDS sbb
        FLAGS ALL-CF
        ONE_OPERAND inc
        ONE_OPERAND dec

FAMILY Logic
        ONE_OPERAND not
        LOGIC_FLAGS
  .irp op, and, or, xor
        TWO_OPERANDS \op
  .endr

FAMILY Compares
        FLAGS ALL
        TWO_OPERANDS cmp
        LOGIC_FLAGS
        TWO_OPERANDS test

FAMILY Shifts
  .irp op, shl, shr, sar
        FLAGS
        ONE_OPERAND \op, ", 32"
        ONE_OPERAND "mov cl, 64; \op", ", cl"
        LOGIC_FLAGS
        ONE_OPERAND \op, ", 1"
        ONE_OPERAND "mov cl, 33; \op", ", cl"
        FLAGS ALL-AF-OF, AF+OF
        ONE_OPERAND \op, ", 7"
        EACH \op,, "eax, 31", "edi, 16", "si, 15"
        // A count in cl may be 0, and one beyond the operand's width loses the carry.
        FLAGS 0, AF+OF
        EACH \op, ", cl", eax, ecx, esi, "dword ptr [A]"
        FLAGS 0, AF+OF+CF
        EACH \op,, "bx, cl", "word ptr [A], cl", "al, cl", "bh, cl", "cl, cl", "ah, 8", "si, 31"
  .endr
        LOGIC_FLAGS
        STEPS ".byte 0xd1, 0xf0" // sal eax, 1 has an encoding of its own.
        EACH shld,, "eax, edx, 1", "[A], edi, 1"
        FLAGS ALL-AF-OF, AF+OF
        EACH shld,, "esi, edi, 7", "edx, ebx, 31", "eax, eax, 16"
        FLAGS 0, AF+OF
        EACH shld,, "eax, edx, cl", "[A], ebp, cl", "ecx, esi, cl"
        FLAGS
        STEPS "shld eax, edx, 32"

FAMILY Rotates
  .irp op, rol, ror
        FLAGS
        ONE_OPERAND \op, ", 32"
        FLAGS CF+OF
        ONE_OPERAND \op, ", 1"
        ONE_OPERAND "mov cl, 1; \op", ", cl"
        FLAGS CF, OF
        ONE_OPERAND \op, ", 16"
        ONE_OPERAND \op, ", 27"
        FLAGS 0, OF
        ONE_OPERAND \op, ", cl"
  .endr
        FLAGS CF+OF, 0, CF
        EACH rcr, ", 1", eax, edi, "dword ptr [A]"

FAMILY Products
        FLAGS CF+OF, ALL-CF-OF
  .irp op, mul, imul
        EACH \op,, ecx, eax, edx, edi, "dword ptr [B]", cl, ah, dh, "byte ptr [B]"
  .endr
        EACH imul,, "eax, ecx", "esi, edi", "ebx, ebx", "edx, [A]", "esi, ecx, -1", "eax, eax, 2"
        EACH imul,, "edi, [A], 0x10001", "ebp, ebx, 0x80000000"
        // Each divisor is first made one that cannot fault.
        FLAGS 0, ALL
        STEPS "or ecx, 1; xor edx, edx; div ecx", "or edi, 0x80000000; shr edx, 1; div edi"
        STEPS "or dword ptr [B], 1; xor edx, edx; div dword ptr [B]", "mov esi, 1; cdq; idiv esi"
        STEPS "and ecx, -2; or ecx, 2; cdq; idiv ecx"
        STEPS "and dword ptr [B], -2; or dword ptr [B], 2; cdq; idiv dword ptr [B]"
        EACH "shr edi, 1; or edi, 0x40000000; sar edx, 3;", "; idiv edi", nop, "neg edi"

// The dword `at` holds eax, and afterwards esi holds what became of it.
.macro AT_ADDRESS at, texts:vararg
  .irp text, \texts
        STEP "mov ebx, 8; mov ebp, 3; mov \at, eax; \text; mov esi, \at"
  .endr
.endm

// A computed address keeps the compiler's few registers busy, and one through fs is a call besides.
FAMILY ComputedAddresses
  .irp at, "[ebx+ebp*4+A]", "fs:[ebx+ebp*4]"
        FLAGS
        AT_ADDRESS \at, "xchg \at, dh", "movsx ecx, word ptr \at", "not byte ptr \at"
        FLAGS ALL, 0, CF
        AT_ADDRESS \at, "adc \at, ecx", "sbb dx, \at", "neg word ptr \at", "cmp \at, ch; setle \at"
        FLAGS 0, AF+OF
        AT_ADDRESS \at, "sar dword ptr \at, cl", "shld \at, edi, cl", "rol word ptr \at, cl"
        FLAGS CF+OF, ALL-CF-OF
        AT_ADDRESS \at, "imul ecx, \at", "imul edi, \at, -7", "mov eax, ecx; mul dword ptr \at"
        AT_ADDRESS \at, "mov eax, ecx; imul dword ptr \at", "mov eax, ecx; imul byte ptr \at"
        FLAGS 0, ALL
        AT_ADDRESS \at, "or dword ptr \at, 1; mov eax, ecx; xor edx, edx; div dword ptr \at"
        FLAGS ALL
        AT_ADDRESS \at, "cmp \at, cx; jg 1f; not edi; 1:"
        AT_ADDRESS \at, "cmp ecx, \at; mov ebp, 2; js 1f; not edi; 1: mov ebp, 3"
  .endr

.macro CONDITIONS macro
        \macro OF, o, no
        \macro CF, b, ae
        \macro ZF, e, ne
        \macro CF+ZF, be, a
        \macro SF, s, ns
        \macro PF, p, np
        \macro SF+OF, l, ge
        \macro ZF+SF+OF, le, g
.endm

.macro READ_CONDITIONS reads, suffixes:vararg
        FLAGS 0, 0, \reads
  .irp cc, \suffixes
        EACH set\cc,, al, dh, "byte ptr [A]"
        STEP "j\cc 1f; not ebp; 1:"
  .endr
.endm

FAMILY Conditions
        CONDITIONS READ_CONDITIONS
        FLAGS CF
        STEPS clc, stc
        FLAGS CF, 0, CF
        STEPS cmc
        FLAGS ALL-OF
        STEPS sahf
        FLAGS 0, 0, ALL
        STEPS lahf, "pushfd; pop esi", "pushfw; pop cx"
        // 0x200000 is the ID flag, which programs toggle to learn whether cpuid exists.
        FLAGS ALL
        STEPS "push eax; and dword ptr [esp], 0x200cd5; popfd; pushfd; pop ecx"
        STEPS "push dx; and word ptr [esp], 0xcd5; popfw"

// With its flags dead, such a compare is fused with its jump; with them live it is not.
.macro COMPARE_AND_JUMP reads, suffixes:vararg
  .irp cc, \suffixes
    .irp pair, "eax, ecx", "si, di", "bh, dl", "dword ptr [A], -1", "word ptr [B], 0x8000", "al, 1"
        FLAGS ALL
        STEP "cmp \pair; j\cc 1f; not ebp; 1:"
        LOGIC_FLAGS
        STEP "test \pair; j\cc 1f; not ebp; 1:"
    .endr
  .endr
.endm

FAMILY ComparesWithJumps
        CONDITIONS COMPARE_AND_JUMP
        FLAGS ALL
  .irp between, "mov ecx, 1", "mov eax, 1", "mov ah, 1", "mov [B], esi"
        STEP "cmp eax, [B]; \between; jl 1f; not ebp; 1:"
  .endr
        STEPS "mov esi, A; cmp [esi], ecx; lea esi, [esi+4]; je 1f; not ebp; 1:"
        STEPS "cmp eax, ecx; jb 1f; ja 2f; not ebp; 1: not esi; 2:"
        STEPS "cmp eax, ecx; jb 1f; cmp edi, esi; 1: jg 2f; not ebp; 2:"

// Each ends in a 32-bit displacement, which the random programs point elsewhere.
.macro LONG_JUMPS reads, suffixes:vararg
        FLAGS 0, 0, \reads
  .irp cc, \suffixes
        STEP "{disp32} j\cc 1f; 1:"
  .endr
.endm

FAMILY Branches
        CONDITIONS LONG_JUMPS

// Either direction stays inside the words; the second source overlaps its destination.
.macro STRING op
  .irp sized, "\op\()b", "\op\()w", "\op\()d"
        EACH "mov esi,", "; mov edi, A+80; and ecx, 7; cmp ebx, edx; \sized", A+32, A+79
  .endr
.endm

FAMILY Strings
        FLAGS ALL
  .irp op, movs, stos, lods, scas, cmps, "rep movs", "rep stos", "rep lods"
        STRING "\op"
  .endr
  .irp op, "repe scas", "repne scas", "repe cmps", "repne cmps"
        STRING "\op"
  .endr
        // A prefix changes the segment of esi, but edi is always in es. cs, es and ss start where
        // ds does.
        STEPS "mov edi, A+8; .byte 0x65; scasb", "mov esi, A+4; mov edi, A+8; .byte 0x3e; cmpsw"
        STEPS "mov esi, A+4; mov edi, A+8; .byte 0x2e; cmpsd"
        STEPS "mov esi, A+32; mov edi, A+80; and ecx, 7; .byte 0x26; repe cmpsb"
        STEPS "mov esi, A+79; mov edi, A+80; and ecx, 7; .byte 0x36; repne cmpsw"
        FLAGS
        STEPS "mov esi, A+4; .byte 0x3e; lodsd", "mov edi, A+8; .byte 0x64; stosd"
        STEPS "mov esi, A+4; .byte 0x2e; lodsd", "mov esi, A+6; .byte 0x26; lodsb"
        STEPS "mov esi, A+4; .byte 0x36; lodsw", "mov esi, A+4; mov edi, A+8; .byte 0x26; movsd"
        STEPS "mov esi, A+32; mov edi, A+80; and ecx, 7; .byte 0x2e; rep movsb"
        STEPS "mov esi, A+79; mov edi, A+80; and ecx, 7; .byte 0x36; rep movsd"
        LOGIC_FLAGS
  .irp segment, 0x2e, 0x26, 0x36
        STEP "mov ebx, A; and eax, 0xffff007f; .byte \segment; xlatb"
  .endr

.macro X87 needs, pushes, texts:vararg
  .irp text, \texts
        STEP "\text", \needs, \pushes, (\pushes)>0&&1
  .endr
.endm

// The status word, less the exception bits and C1, which the manual leaves to the instruction.
.macro X87_STATUS needs, pushes, texts:vararg
  .irp text, \texts
        X87 \needs, \pushes, "\text; fnstsw ax; and eax, 0x7d00"
  .endr
.endm

FAMILY X87Transfers
        X87 0, 1, fld1, fldz, fldpi, fldlg2, fldl2e
        X87 0, 1, "fld dword ptr [REAL32]", "fld qword ptr [REAL64]", "fld tbyte ptr [REAL80]"
        X87 0, 1, "fild word ptr [A]", "fild dword ptr [A]", "fild qword ptr [A]"
        X87 1, 0, "fst dword ptr [REAL32]", "fst qword ptr [REAL64]", "fst dword ptr [A+8]"
        X87 1, 0, "fist word ptr [A]", "fist dword ptr [B]"
        X87 1, -1, "fstp dword ptr [REAL32]", "fstp qword ptr [REAL64]", "fstp tbyte ptr [REAL80]"
        X87 1, -1, "fistp word ptr [B]", "fistp dword ptr [A]", "fistp qword ptr [A]"
        X87 0, 1, "mov esi, 1; fild qword ptr [A+esi*8]"
        X87 1, -1, "mov ebx, 2; fistp qword ptr [A+ebx*8]", "mov edi, 3; fstp qword ptr [A+edi*8]"
        X87 1, 0, "fist dword ptr fs:[0x14]; fimul word ptr fs:[0x14]"
  .irp i, 0, 1, 2, 3, 6
        X87 \i+1, 1, "fld st(\i)"
  .endr
  .irp i, 0, 1, 2, 3, 7
        X87 \i+1, 0, "fxch st(\i)", "fst st(\i)"
        X87 \i+1, -1, "fstp st(\i)"
  .endr

// Integer operands keep to 24 significant bits: QEMU rounds longer ones, which an x87 does not.
FAMILY X87Arithmetic
  .irp op, add, sub, subr, mul, div, divr
        X87 1, 0, "f\op dword ptr [REAL32]", "f\op qword ptr [REAL64]", "f\op st, st(0)"
        X87 1, 0, "fi\op word ptr [B]", "mov byte ptr [B], 0; fi\op dword ptr [B]"
    .irp i, 1, 2, 7
        X87 \i+1, 0, "f\op st, st(\i)", "f\op st(\i), st"
        X87 \i+1, -1, "f\op\()p st(\i), st"
    .endr
  .endr
        // What they raise, but for the denormal exception: the translation loads a float or a
        // double on its own, which raises it even where the instruction would not (a NaN on the
        // stack, or a division by zero).
  .irp op, add, sub, subr, mul, div, divr, com
        X87 1, 0, "f\op dword ptr [REAL32]; fnstsw ax; and eax, 0x3d"
        X87 1, 0, "f\op qword ptr [REAL64]; fnstsw ax; and eax, 0x3d"
  .endr
        X87 1, 0, fchs, fabs, fsqrt, fsin, fcos, f2xm1, frndint
        X87 2, 0, fscale, fprem
        X87 2, -1, fpatan, fyl2x

// Signalling NaNs: a float and a double in memory, negative, and a positive one in st(0) with the
// largest significand that such a NaN can have.
.macro SIGNALLING32
        mov dword ptr [REAL32], 0xffa00001
.endm
.macro SIGNALLING64
        mov dword ptr [REAL64], 1; mov dword ptr [REAL64+4], 0xfff40000
.endm
.macro SIGNALLING_ST0
        mov dword ptr [REAL80], -1; mov dword ptr [REAL80+4], 0xbfffffff
        mov word ptr [REAL80+8], 0x7fff; fstp st(0); fld tbyte ptr [REAL80]
.endm

// A signalling NaN in memory against what st(0) holds: of a quiet and a signalling NaN the quiet
// one wins, of two of a kind the one with the larger significand. So each also goes against a
// signalling NaN in st(0) whose significand is the larger. QEMU widens the float first, as a load
// does, and so has the memory's NaN win; the test says so and leaves these out there.
FAMILY X87SignallingNaNs
  .irp op, add, sub, subr, mul, div, divr
    .irp step, "SIGNALLING32; f\op dword ptr [REAL32]", "SIGNALLING64; f\op qword ptr [REAL64]"
        X87 1, 0, "\step; fnstsw ax; and eax, 0x3d", "SIGNALLING_ST0; \step; fnstsw ax; and eax, 0x3d"
    .endr
  .endr
        // A load quiets it, and says so.
        X87 0, 1, "SIGNALLING32; fld dword ptr [REAL32]; fnstsw ax; and eax, 0x3d"
        X87 0, 1, "SIGNALLING64; fld qword ptr [REAL64]; fnstsw ax; and eax, 0x3d"

// Goes on at the next label 1 when st(0) is a NaN, with the exceptions raised so far in al but
// for the denormal one (see the arithmetic above).
.macro SKIP_NAN
        fxam; fnstsw ax; and ax, 0x45fd; cmp ah, 1; je 1f
.endm

FAMILY X87State
        X87 0, 0, wait, fnclex, "fnstcw [A]"
        STEP "fld1; fptan", 0, 2, 2
        X87 1, 0, "fnsave [IMAGE]; mov cx, [IMAGE+8]; mov edx, [IMAGE+32]; frstor [IMAGE]"
        X87 0, 0, "fnsave [IMAGE]; fld1; fninit; fnstsw ax; fnstcw [A]; frstor [IMAGE]"
        LOGIC_FLAGS
        X87_STATUS 1, 0, ftst, fxam, "fcom dword ptr [REAL32]", "ficom word ptr [B]"
        X87_STATUS 1, -1, "fcomp qword ptr [REAL64]", "mov byte ptr [B], 0; ficomp dword ptr [B]"
        X87_STATUS 2, 0, "fcom st(1)"
        X87_STATUS 3, -1, "fcomp st(2)"
        X87_STATUS 2, -2, fcompp
        X87 1, 0, "fxam; fnstsw [A]; and word ptr [A], 0x7f00"
        X87 1, 0, "ftst; fnclex; fnstsw ax; and eax, 0x38ff"
        X87 2, 0, "fprem; fnstsw ax; and eax, 0x400"
  .irp op, fsin, fcos
        X87 0, 1, "fld1; fxam; \op; fnstsw ax; and eax, 0x400"
  .endr
        STEP "fptan; fnstsw ax; and eax, 0x400; jnz 1f; fstp st(0); 1:", 1, 0, 1
        // Out of range, st(0) stays; an infinity gives a NaN, and fptan pushes that too. (So does
        // a NaN, but QEMU has fptan push 1.0 after it.)
  .irp op, fsin, fcos
        X87 1, 0, "\op; fnstsw ax; and eax, 0x400"
        // And the exceptions, also of the test of the range (but for the denormal one, which
        // an earlier float or double may have raised; see the arithmetic).
        X87 1, 0, "\op; fnstsw ax; and eax, 0x43d"
  .endr
        STEP "SKIP_NAN; fptan; fnstsw ax; and eax, 0x400; jnz 1f; fstp tbyte ptr [REAL80]; 1:", 1, 0, 1
        // Another way of rounding; 24 bits of precision; 64 bits.
  .irp change, "xor byte ptr [A+1], 4", "and byte ptr [A+1], 12", "or byte ptr [A+1], 3"
        STEP "fnstcw [A]; \change; fldcw [A]"
  .endr
        STEPS "fnstenv [IMAGE]; mov cx, [IMAGE+8]; xor byte ptr [IMAGE+1], 8; fldenv [IMAGE]"

        .section .rdata$steps
_steps_end:
