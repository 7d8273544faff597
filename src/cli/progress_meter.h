// ProgressMeter: shows how far a long operation is, on standard error. On a terminal it draws
// one line with a bar that is redrawn in place; otherwise it writes one plain line per step,
// so logs stay readable.
// Ownership: a plain object owned by the command that runs the work. Threading: the thread
// that reports (the export runs on the main thread). Nothing throws.
#pragma once

#include <QString>

namespace quor::cli {

class ProgressMeter {
public:
    // label: what is being done, e.g. "正在导出".
    explicit ProgressMeter(QString label);
    ~ProgressMeter();
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    // done of total pages are finished.
    void update(int done, int total);
    // Ends the bar's line (if one is drawn) so that later messages start on a fresh line.
    void finish();
    // A message about a step that has no count (e.g. text recognition); ends the bar first.
    void note(const QString& message);

private:
    QString label_;
    bool terminal_;
    bool lineOpen_ = false;
    int lastDrawn_ = -1;
};

}  // namespace quor::cli
