// The commands of quor-cli: their names, help texts, accepted options and entry points.
// Threading: main thread. Errors: a command's run function throws UsageError for a wrong
// command line, PaperError or FileSystemError when the work fails, CancelledError when it was
// interrupted; main turns these into messages and the exit status.
#pragma once

#include "cli/command_line.h"
#include "cli/exit_codes.h"

#include <QString>

#include <vector>

namespace quor::cli {

class InterruptWatch;

struct CommandContext {
    const InterruptWatch& interrupt;
};

struct Command {
    const char* name;
    const char* synopsis;  // the arguments, after "quor-cli <name> "
    const char* summary;   // one line in the general help
    const char* details;   // the body of the command's help
    std::vector<OptionSpec> options;
    // Null in the light program for the commands that draw pictures: it hands those on to
    // the full program (cli/full_program.h), which has every entry point.
    int (*run)(const Arguments& args, const CommandContext& context);
};

// Every command, in the order the general help lists them.
const std::vector<Command>& commands();
// The command with this name, or nullptr.
const Command* findCommand(const QString& name);

QString generalHelp();
QString commandHelp(const Command& command);
// The one-line synopsis "用法：quor-cli <name> <synopsis>".
QString usageLine(const Command& command);

int runInfo(const Arguments& args, const CommandContext& context);
int runFind(const Arguments& args, const CommandContext& context);
int runCopy(const Arguments& args, const CommandContext& context);
int runMerge(const Arguments& args, const CommandContext& context);
int runExport(const Arguments& args, const CommandContext& context);
int runFill(const Arguments& args, const CommandContext& context);

}  // namespace quor::cli
