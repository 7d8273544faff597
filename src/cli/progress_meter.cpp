/*
 * Reports page counts on standard error, in a form settled at construction: redrawn in place on a
 * terminal, plain lines elsewhere. A repeated count writes nothing. Other text must not follow an
 * open bar line, so note and the destructor go through finish, which does nothing when no line is
 * open.
 */
#include "cli/progress_meter.h"

#include "cli/console.h"

#include <utility>

namespace quor::cli {

namespace {

constexpr int kBarWidth = 30;

QString bar(int done, int total)
{
    // A total of 0 gives a full bar; 7 of 20 fills 7 * 30 / 20 = 10 cells.
    const int filled = total > 0 ? done * kBarWidth / total : kBarWidth;
    return QString(filled, QChar(0x2588)) + QString(kBarWidth - filled, QChar(0x2591));
}

}  // namespace

ProgressMeter::ProgressMeter(QString label) : label_(std::move(label)), terminal_(stderrIsTerminal())
{
}

ProgressMeter::~ProgressMeter()
{
    finish();
}

void ProgressMeter::update(int done, int total)
{
    if (done == lastDrawn_) {
        return;
    }
    lastDrawn_ = done;
    const QString count = QStringLiteral("%1/%2 页").arg(done).arg(total);
    if (terminal_) {
        // \r returns to the line start, \x1b[K clears what a longer earlier line left.
        writeErr(QStringLiteral("\r%1 %2 %3\x1b[K").arg(label_, bar(done, total), count));
        lineOpen_ = true;
    } else {
        printErr(QStringLiteral("%1：%2").arg(label_, count));
    }
}

void ProgressMeter::finish()
{
    if (lineOpen_) {
        writeErr(QStringLiteral("\n"));
        lineOpen_ = false;
    }
}

void ProgressMeter::note(const QString& message)
{
    finish();
    printErr(message);
}

}  // namespace quor::cli
