/*
 * Sorts a drop into one action from the URLs and the caller's append flag, without opening a file.
 */
#include "ui/file_drop.h"

#include <QFileInfo>

namespace quor {

bool FileDrop::appends(Mode mode, bool isSample, bool dirty)
{
    return mode == Mode::organize && (!isSample || dirty);
}

FileDrop FileDrop::plan(const QList<QUrl>& urls, bool appends)
{
    FileDrop drop;
    if (urls.isEmpty())
        return drop;
    for (const QUrl& url : urls) {
        // A fresh FileDrop discards the paths gathered so far, leaving action none.
        if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty())
            return FileDrop{};
        drop.paths << url.toLocalFile();
    }
    // Appending wins even for a single PDF.
    if (appends)
        drop.action = Action::append;
    else if (drop.paths.size() == 1 && QFileInfo(drop.paths.first()).suffix().toLower() == "pdf")
        drop.action = Action::open;
    else
        drop.action = Action::combine;
    return drop;
}

}  // namespace quor
