/* Lays a program out as the accepted games are: code from 0x401000, which is also where it starts,
   and empty data up to IMAGE_END, which gives the header its image size. */
ENTRY(_Start)
SECTIONS {
  .text 0x401000 : { *(.text.entry) *(.text .text.*) *(SORT(.text$*)) }
  .rdata ALIGN(0x1000) : { *(.rdata*) }
  .data ALIGN(0x1000) : { *(.data*) }
  .idata ALIGN(0x1000) : {
    SORT(*)(.idata$2)
    . += 20;  /* The empty descriptor that ends the import table. */
    SORT(*)(.idata$4) SORT(*)(.idata$5) SORT(*)(.idata$6) SORT(*)(.idata$7)
  }
  .bss ALIGN(0x1000) : { *(.bss*) *(COMMON) . = ABSOLUTE(IMAGE_END); }
  /DISCARD/ : { *(*) }
}
