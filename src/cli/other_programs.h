// quor-cli is three programs (cli/command.h, Program). The one users run (bin/quor-cli) does
// the commands that only read (info, find) and is linked without Qt Gui and without the
// writing code, so it starts in a few milliseconds. quor-cli-copy writes PDF copies (copy, fill)
// and is linked without Qt Gui too; quor-cli-full has everything, the picture commands (merge,
// export) included. Both live with the modules in lib/quor. handOn replaces the running
// process with the program a command needs (execv), same arguments, same standard streams, same
// process: exit status and signals reach the caller exactly as if that program had been started
// directly.
// Threading: main thread, before any other thread exists and before the signal mask is
// changed (a blocked mask would be inherited). Errors: see the function.
#pragma once

#include "cli/command.h"

namespace quor::cli {

// The file name of the program that runs a command of this kind (lib/quor).
const char* programFile(Program program);

// Does not return when the program starts. Otherwise reports on standard error that it cannot
// be found or started and returns the exit status for that (exitFailure).
int handOn(Program program, char** argv);

}  // namespace quor::cli
