/*
 * Gives the commands their common steps: check the positionals, open the session, resolve the page
 * list, poll for an interrupt and park the finished session. Apart from the parked sessions,
 * nothing is kept between calls.
 */
#include "cli/command_support.h"

#include "cli/interrupt_watch.h"
#include "io/batch_export.h"
#include "io/document_io.h"
#include "io/paper_error.h"
#include "model/document_session.h"

#include <QFileInfo>

namespace quor::cli {

void requirePositional(const Arguments& args, std::initializer_list<const char*> names,
                       bool lastRepeats)
{
    const qsizetype wanted = static_cast<qsizetype>(names.size());
    if (args.positional.size() < wanted) {
        // The count of arguments given is the index of the first missing name: one argument for
        // FILE and TARGET reports TARGET.
        throw UsageError(QStringLiteral("缺少参数 %1。")
                             .arg(QString::fromLatin1(names.begin()[args.positional.size()])));
    }
    if (!lastRepeats && args.positional.size() > wanted) {
        throw UsageError(QStringLiteral("多余的参数：%1").arg(args.positional[wanted]));
    }
}

std::unique_ptr<DocumentSession> openSession(const QString& path)
{
    return std::make_unique<DocumentSession>(DocumentIO::read(path), path);
}

std::vector<int> pageIndices(const Arguments& args, int pageCount)
{
    const std::optional<QString> list = args.value("pages");
    if (!list) {
        std::vector<int> all(static_cast<std::size_t>(pageCount));
        for (int i = 0; i < pageCount; ++i) {
            all[static_cast<std::size_t>(i)] = i;
        }
        return all;
    }
    try {
        return BatchExport::parse(*list, pageCount);
    } catch (const PaperError& error) {
        // Rethrown as a usage error because a bad list is a mistake on the command line, not a
        // failure of the work.
        throw UsageError(error.message());
    }
}

QString fileName(const QString& path)
{
    // A path ending in a slash gives an empty name, so runExport cleans its folder path first.
    return QFileInfo(path).fileName();
}

void stopIfInterrupted(const CommandContext& context)
{
    if (context.interrupt.token().stop_requested()) {
        throw CancelledError();
    }
}

void keepUntilExit(std::unique_ptr<DocumentSession> session)
{
    // The vector is allocated and never deleted, because a plain static object would be destroyed
    // at exit and free every session after all.
    static auto* kept = new std::vector<std::unique_ptr<DocumentSession>>();
    kept->push_back(std::move(session));
}

}  // namespace quor::cli
