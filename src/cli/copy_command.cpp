// quor-cli copy and merge: a verified copy of a document (or of some of its pages), and a new
// document combined from PDF and image files, written through the session's writeCopy exactly
// as the window's export commands write. The write itself is short and atomic (a hidden
// temporary file moved into place), so an interrupt is honoured before it starts; once it has
// started it completes, and the command reports the finished copy. Reading the document has no
// such point: an interrupt then ends the process after InterruptWatch's grace period.
#include "cli/command.h"
#include "cli/command_support.h"
#include "cli/console.h"
#include "io/paper_error.h"
#include "model/document_session.h"

#include <optional>
#include <set>

namespace quor::cli {

namespace {

void reportWritten(const QString& target)
{
    printOut(localized("已导出「") + fileName(target) + localized("」"));
}

}  // namespace

int runCopy(const Arguments& args, const CommandContext& context)
{
    requirePositional(args, {"FILE", "TARGET"});
    const QString& target = args.positional[1];
    std::unique_ptr<DocumentSession> session = openSession(args.positional[0]);
    std::optional<std::set<int>> selection;
    if (args.has("pages")) {
        const std::vector<int> indices = pageIndices(args, int(session->pages().size()));
        selection = std::set<int>(indices.begin(), indices.end());
    }
    stopIfInterrupted(context);
    session->writeCopy(target, selection);
    keepUntilExit(std::move(session));
    reportWritten(target);
    return exitSuccess;
}

int runMerge(const Arguments& args, const CommandContext& context)
{
    requirePositional(args, {"TARGET", "FILE"}, true);
    const QString& target = args.positional[0];
    const QStringList sources = args.positional.mid(1);
    std::unique_ptr<DocumentSession> session = DocumentSession::combined(sources);
    stopIfInterrupted(context);
    session->writeCopy(target);
    keepUntilExit(std::move(session));
    reportWritten(target);
    return exitSuccess;
}

}  // namespace quor::cli
