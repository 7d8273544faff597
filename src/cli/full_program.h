// quor-cli is two programs. The one users run (bin/quor-cli) does the commands that draw no
// pictures itself and is linked without Qt Gui, so it starts in a few milliseconds; the
// commands that render, encode or decode pictures run in quor-cli-full, which has everything
// and lives with the modules in lib/quor. handOnToFullProgram replaces the light process with
// the full one (execv), same arguments, same standard streams, same process: exit status and
// signals reach the caller exactly as if the full program had been started directly.
// Threading: main thread, before any other thread exists and before the signal mask is
// changed (a blocked mask would be inherited). Errors: see the function.
#pragma once

namespace quor::cli {

// The full program's file name.
inline constexpr const char* kFullProgram = "quor-cli-full";

// Does not return when the full program starts. Otherwise reports on standard error that it
// cannot be found or started and returns the exit status for that (exitFailure).
int handOnToFullProgram(char** argv);

}  // namespace quor::cli
