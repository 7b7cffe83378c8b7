// A game made of small scenes, one for each service that recompiled code gets from the runtime.
// Each is found by its name in the table that makes up the data section.
        .intel_syntax noprefix

        // Rainbow Six's table of known addresses holds these two.
        HOOKED_FUNCTION = 0x404d50
        PATCHED_CALL = 0x413d3b

.macro AT address
        .org    \address - 0x401000, 0xcc
.endm

.macro NAMED name
        .section .rdata
7:      .asciz  "\name"
        .data
        .long   7b, \name
        .text
\name:
.endm

        .text
        .globl  _Start
_Start: ret

        .balign 16, 0xcc
NAMED divide
        div     ecx
        ret
        .balign 16, 0xcc
NAMED divide_signed
        idiv    ecx
        ret

        .balign 16, 0xcc
NAMED breakpoint
        jmp     1f
1:      int3
        .balign 16, 0xcc
NAMED halt
        hlt
        .balign 16, 0xcc
NAMED undefined
        ud2

// Only the path that meets a refused instruction stops.
        .balign 16, 0xcc
NAMED refused_unless_zero
        jecxz   1f
        shrd    eax, edx, 1
1:      mov     eax, 7
        ret
        .balign 16, 0xcc
NAMED refused_compare
        cmp     dword ptr gs:[0], 1
        jz      1f
        inc     eax
1:      ret

// The translations follow no prefix that an operand does not show, so these stop where they
// stand: memory through fs or gs, and the 16-bit forms of leave and of the transfers.
.macro REFUSED name, bytes:vararg
        .balign 16, 0xcc
NAMED \name
        .byte   \bytes
        ret
.endm
        REFUSED lods_through_fs, 0x64, 0xad
        REFUSED movs_through_fs, 0x64, 0xa4
        REFUSED cmps_through_gs, 0x65, 0xa6
        REFUSED xlat_through_fs, 0x64, 0xd7
        REFUSED leave_a_word, 0x66, 0xc9
        REFUSED short_jump_to_a_word, 0x66, 0xeb, 0x00
        REFUSED branch_to_a_word, 0x66, 0x74, 0x00
        REFUSED return_to_a_word, 0x66, 0xc3
        REFUSED return_to_a_word_popping, 0x66, 0xc2, 0x04, 0x00
        REFUSED call_a_word, 0x66, 0xff, 0xd0

// The trap flag would make the processor raise a single step after the next instruction.
        .balign 16, 0xcc
NAMED trap_flag
        pushfd
        or      dword ptr [esp], 0x100
        popfd
        ret
        .balign 16, 0xcc
NAMED trap_flag_in_a_word
        pushfw
        or      word ptr [esp], 0x100
        popfw
        ret
        .balign 16, 0xcc
NAMED no_trap_flag
        pushfd
        and     dword ptr [esp], ~0x100
        popfd
        mov     eax, 3
        ret

        .balign 16, 0xcc
NAMED read_time_stamp
        rdtsc
        ret

// Returns 10 * ecx + 1 for an ecx of 0 to 2, through a table that runs downwards.
        .balign 16, 0xcc
NAMED backwards_switch
        neg     ecx
        jmp     [2f + ecx * 4]
        .balign 4, 0xcc
        .long   0, 5f, 4f
2:      .long   3f
3:      mov     eax, 1
        ret
4:      mov     eax, 11
        ret
5:      mov     eax, 21
        ret

// Reads the operand of one of its own instructions.
        .balign 16, 0xcc
NAMED read_own_code
1:      mov     ecx, 0x12345678
        mov     eax, [1b + 1]
        ret

// The first runs on into the second. The third is entered in the middle, through a pointer.
        .balign 16, 0xcc
NAMED add_one_thrice
        call    add_one
        inc     eax
add_one:
        inc     eax
        ret
        .balign 16, 0xcc
NAMED enter_in_the_middle
        call    add_ten_twice
        mov     ecx, offset add_ten
        call    ecx
        ret
add_ten_twice:
        add     eax, 10
add_ten:
        add     eax, 10
        ret

// Laid out as Microsoft's compiler lays out, with the depth in ecx and a trace in eax:
//   void guarded(int depth) {
//     try { if (depth == 0) throw; guarded(depth - 1); eax = eax * 16 + 1; }
//     catch (...) { eax = eax * 16 + 0xc; }
//     eax = eax * 16 + depth;
//   }
// except that the throw passes by the innermost edx handlers.
        .balign 16, 0xcc
NAMED guarded
        push    ebp
        mov     ebp, esp
        push    offset handler_stub
        push    fs:[0]
        mov     fs:[0], esp
        push    ecx
        sub     ecx, 1
        jae     1f
        call    throw
1:      call    guarded
        shl     eax, 4
        or      eax, 1
after_try:
        shl     eax, 4
        or      eax, [ebp - 12]
        mov     ecx, [ebp - 8]
        mov     fs:[0], ecx
        leave
        ret
catch_block:
        shl     ebx, 4
        or      ebx, 0xc
        mov     eax, offset continuation
        ret
continuation:
        mov     eax, ebx
        jmp     after_try
handler_stub:
        mov     eax, offset function_info
        {disp32} jmp throw

        .balign 16, 0xcc
throw:  mov     ebp, fs:[0]
1:      sub     edx, 1
        jb      2f
        mov     ebp, [ebp]
        jmp     1b
2:      mov     fs:[0], ebp
        add     ebp, 8
        mov     ebx, eax
        call    [handlers + 12]
        lea     esp, [ebp - 12]
        jmp     eax

        .section .rdata
        .balign 4
function_info:
        .long   0x19930520, 0, 0, 1, try_blocks
try_blocks:
        .long   0, 0, 0, 1, handlers
handlers:
        .long   0, 0, 0, catch_block
        .text

// A call and a jump, with ebx carried across.
        .balign 16, 0xcc
NAMED use_hooked_twice
        mov     ebx, 1000
        push    5
        call    hooked
        add     eax, ebx
        mov     [esp], eax
        call    1f
        pop     ecx
        ret
1:      {disp32} jmp hooked

        AT      HOOKED_FUNCTION
NAMED hooked
        mov     eax, [esp + 4]
        inc     eax
        ret

        .balign 16, 0xcc
NAMED return_one
        mov     eax, 1
        ret
        .balign 16, 0xcc
NAMED return_two
        mov     eax, 2
        ret

        AT      PATCHED_CALL
NAMED patched_call
        call    return_one
        ret

// The setup takes no program without imports.
        call    [__imp__ExitProcess@4]

        .data
        .long   0
