// What TinyCC's configure script would write: wherever the compiler runs, it makes i386 Linux ELF.
#pragma once

#define TCC_VERSION "0.9.27"
#define TCC_TARGET_I386 1
