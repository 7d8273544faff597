// File drops on the window: what a drop of URLs does. Every URL must be a local file, or the
// whole drop is abandoned; a drop appends to the open document in the organising mode unless
// that document is the untouched sample; otherwise one PDF (by its extension, any case) is
// opened and anything else becomes a new document combined from all the files.
// Pure; any thread; never throws.
#pragma once

#include "workspace/mode.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace quor {

struct FileDrop {
    enum class Action { none, open, combine, append };

    Action action = Action::none;
    QStringList paths;  // local file paths, in the order of the drop

    // Whether a drop made now would append: organising a document other than the untouched
    // sample.
    static bool appends(Mode mode, bool isSample, bool dirty);
    static FileDrop plan(const QList<QUrl>& urls, bool appends);
};

}  // namespace quor
