// The recompiled library's interface, as C++ sees it.
#pragma once

#include <cstdint>

#define RC_HAVE_STDINT
#include "recompiler/abi/rc_abi.h"
