// Runs game code on the processor itself: CallOriginal(address) loads processor_registers,
// processor_eflags and processor_fpu, calls the code on the game's own stack, and stores them back.
        .intel_syntax noprefix
        .globl _CallOriginal, _original_returns_here
        .globl _processor_registers, _processor_eflags, _processor_fpu

        .lcomm _processor_registers, 32
        .lcomm _processor_eflags, 4
        .lcomm _processor_fpu, 108
        .lcomm host_stack, 4
        .lcomm host_control, 4
        .lcomm target, 4

.macro EACH_REGISTER before, after
        place = _processor_registers
  .irp register, eax, ecx, edx, ebx, esp, ebp, esi, edi
        mov \before \register \after
        place = place + 4
  .endr
.endm

        .text
_CallOriginal:
        mov     eax, [esp + 4]
        mov     [target], eax
        pushad
        pushfd
        mov     [host_stack], esp
        fnstcw  [host_control]

        frstor  [_processor_fpu]
        push    [_processor_eflags]
        popfd
        EACH_REGISTER , ", [place]"
        call    [target]
_original_returns_here:
        EACH_REGISTER "[place],"
        mov     esp, [host_stack]
        pushfd
        pop     [_processor_eflags]
        fnsave  [_processor_fpu]

        fldcw   [host_control]
        popfd
        popad
        ret
