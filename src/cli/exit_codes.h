// The exit status of quor-cli. A process stopped by SIGINT, SIGTERM or SIGHUP exits with
// 128 + the signal number (130, 143, 129) after cleaning up.
#pragma once

namespace quor::cli {

enum ExitCode : int {
    exitSuccess = 0,
    exitFailure = 1,  // the operation was refused or failed; the message says why
    exitUsage = 2,    // the command line is wrong
    exitSignalBase = 128,
};

}  // namespace quor::cli
