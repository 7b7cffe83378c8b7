// See routines.h.
        .intel_syntax noprefix
        .text
        .globl _StepNoise, _TextLength, _CopyBytes, _FillWords

        .balign 16, 0xcc
_StepNoise:
        mov     eax, [esp + 4]
        sub     eax, '*'
        cmp     eax, '/' - '*'
        ja      silent
        xor     ecx, ecx
        mov     cl, [noise_of_tile + eax]
        jmp     [noises + ecx * 4]
glass:  mov     eax, 9
        ret
gravel: mov     eax, 4
        ret
boards: mov     eax, 1
        ret
silent: xor     eax, eax
        ret
        .balign 4, 0x90
noises: .long   glass, gravel, boards, silent
noise_of_tile:  // * + , - . /
        .byte   0, 3, 1, 3, 2, 0

        .balign 16, 0xcc
_TextLength:
        push    edi
        mov     edi, [esp + 8]
        xor     eax, eax
        or      ecx, -1
        repne scasb
        not     ecx
        lea     eax, [ecx - 1]
        pop     edi
        ret

        .balign 16, 0xcc
_CopyBytes:
        push    esi
        push    edi
        mov     edi, [esp + 12]
        mov     esi, [esp + 16]
        mov     ecx, [esp + 20]
        shr     ecx, 2
        rep movsd
        mov     ecx, [esp + 20]
        and     ecx, 3
        rep movsb
        pop     edi
        pop     esi
        ret

        .balign 16, 0xcc
_FillWords:
        push    edi
        mov     edi, [esp + 8]
        mov     eax, [esp + 12]
        mov     ecx, [esp + 16]
        rep stosd
        pop     edi
        ret
