// quor-cli find: the window's full-text search run to the end. The search is the window's
// FindSession itself (same matching, same snippets); the command runs an event loop until the
// session stops searching and prints each page's hits as soon as the session publishes them.
#include "cli/command.h"
#include "cli/command_support.h"
#include "cli/console.h"
#include "cli/interrupt_watch.h"
#include "io/paper_error.h"
#include "model/document_session.h"
#include "search/find_session.h"

#include <QEventLoop>
#include <QTimer>

namespace quor::cli {

int runFind(const Arguments& args, const CommandContext& context)
{
    requirePositional(args, {"FILE", "QUERY"});
    const QString query = args.positional[1];
    if (query.trimmed().isEmpty()) {
        throw UsageError(QStringLiteral("请输入要查找的文字。"));
    }
    const std::unique_ptr<DocumentSession> session = openSession(args.positional[0]);

    FindSession find;
    find.setTypingWait(false);  // the query is complete: scan at once
    QEventLoop loop;
    std::size_t printed = 0;
    QObject::connect(&find, &FindSession::hitsChanged, &loop, [&] {
        const std::vector<Hit>& hits = find.hits();
        for (; printed < hits.size(); ++printed) {
            const Hit& hit = hits[printed];
            printOut(QStringLiteral("第 %1 页：%2").arg(qint64(hit.index) + 1).arg(hit.snippet));
        }
    });
    QObject::connect(&find, &FindSession::searchingChanged, &loop, [&] {
        if (!find.searching()) {
            loop.quit();
        }
    });
    // The interrupt arrives on another thread; polling its token keeps all Qt calls here.
    QTimer interruptPoll;
    QObject::connect(&interruptPoll, &QTimer::timeout, &loop, [&] {
        if (context.interrupt.token().stop_requested()) {
            loop.quit();
        }
    });
    interruptPoll.start(50);

    find.search(query, session->document());
    if (find.searching()) {
        loop.exec();
    }
    stopIfInterrupted(context);

    const qint64 count = static_cast<qint64>(find.hits().size());
    if (count == 0) {
        printErr(localized("没有匹配项。扫描件可能没有可检索的文字。"));
    } else {
        printErr(localized("共 %lld 处匹配").replace(QLatin1String("%lld"), QString::number(count)));
    }
    return exitSuccess;
}

}  // namespace quor::cli
