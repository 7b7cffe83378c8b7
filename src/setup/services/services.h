// The Windows side of SetupHost. The console and the window differ only in where the log and the
// progress go; everything else is the same for both and is put together here.
#pragma once

#include "host/setup_host.h"
#include "setup/install/options.h"

using LogSink = decltype(SetupHost::log);
using ProgressSink = decltype(SetupHost::progress);

// Runs one whole install on the calling thread.
bool RunInstallFromForm(const SetupOptions& options, const LogSink& log,
                        const ProgressSink& progress);
