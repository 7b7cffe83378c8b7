#pragma once

// While an event of this name exists and is not set, the troubled compiler waits.
constexpr char kCompilerGate[] = "Halvorn test: the compiler's gate";
