// quor-cli: the command-line client of Quor. It opens, searches, copies, merges and exports
// documents with the same core code as the window, and reports failures with the window's
// Chinese messages. This main is the light program's and the full program's (see
// cli/full_program.h): the light one hands the picture commands on to the full one first thing.
#include "cli/command.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/full_program.h"
#include "cli/interrupt_watch.h"
#include "io/paper_error.h"
#include "io/staged_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <exception>

using namespace quor;
using namespace quor::cli;

namespace {

int interrupted(const InterruptWatch& watch)
{
    printErr(QStringLiteral("已取消。"));
    const int number = watch.signal();
    return exitSignalBase + (number > 0 ? number : 2);
}

int usageFailure(const QString& message, const Command* command)
{
    printErr(message);
    if (command != nullptr) {
        printErr(usageLine(*command));
        printErr(QStringLiteral("运行 quor-cli %1 --help 查看说明。").arg(QLatin1String(command->name)));
    } else {
        printErr(QStringLiteral("运行 quor-cli --help 查看用法。"));
    }
    return exitUsage;
}

int dispatch(const QStringList& args, const InterruptWatch& watch)
{
    if (args.isEmpty()) {
        writeErr(generalHelp());
        return exitUsage;
    }
    const QString& name = args.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        writeOut(generalHelp());
        return exitSuccess;
    }
    const Command* command = findCommand(name);
    if (command == nullptr) {
        return usageFailure(QStringLiteral("未知命令：%1").arg(name), nullptr);
    }
    try {
        const Arguments parsed = parseArguments(args.mid(1), command->options);
        if (parsed.help) {
            writeOut(commandHelp(*command));
            return exitSuccess;
        }
        return command->run(parsed, CommandContext{watch});
    } catch (const UsageError& error) {
        return usageFailure(error.message(), command);
    } catch (const PaperError& error) {
        printErr(error.message());
    } catch (const FileSystemError& error) {
        printErr(error.message());
    } catch (const CancelledError&) {
        return interrupted(watch);
    } catch (const std::exception& error) {
        printErr(QString::fromUtf8(error.what()));
    }
    return exitFailure;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything is set up, so that the full program starts as if run directly (with the
    // signal mask and dispositions this process was given).
    if (argc > 1) {
        const Command* command = findCommand(QFile::decodeName(argv[1]));
        if (command != nullptr && command->run == nullptr) {
            return handOnToFullProgram(argv);
        }
    }
    // First, before any thread exists, so that every thread inherits the blocked signals.
    InterruptWatch watch(StagedFiles::removeAll);
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QFile::decodeName(argv[i]);
    }
    QCoreApplication app(argc, argv);
    const int code = dispatch(args, watch);
    watch.release();
    return code;
}
