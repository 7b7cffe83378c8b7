// The contract between the recompiled game and the runtime program is two C headers. They are real
// files in this folder; the build embeds them, and the setup writes them beside the generated C.
#pragma once

#include <string_view>

namespace rc {

extern const std::string_view kAbiHeaderText;  // rc_abi.h
extern const std::string_view kGenHeaderText;  // rc_gen.h

}  // namespace rc
