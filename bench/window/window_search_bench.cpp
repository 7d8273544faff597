// Searching a long book in the window: the whole view (header, sidebar, canvas) is shown on
// the book, a word is searched as if typed into the search panel, and every event the UI
// thread handles meanwhile is timed (each top-level event dispatch is one step: a scan step,
// a paint, a layout pass). Also how soon the panel's list shows the first hit and when the
// last hit is in.
// Usage: bench_window_search <pdf> [word = search] [width = 1468] [height = 942]
// Output, one line each: "document <pages> pages", "first hit <ms> ms (<rows> rows listed)",
// "last hit <ms> ms", "hits <n>", "rows <n>" (rows the panel lists at the end), "steps <n>",
// "step median <ms>", "step worst <ms>", "steps over 16 ms <n>", the same in CPU time of the UI
// thread ("step cpu median", "step cpu worst <ms> (<receiver class> <event type>)", "steps
// over 16 ms cpu"; on a shared machine wall time also counts waiting for a processor),
// "slow step <receiver class> in <its parent's class>, event <type>: <n>" for steps over 8 ms of CPU, "peak <MiB>
// MiB".
#include "search/find_session.h"
#include "ui/search_results.h"
#include "ui/theme.h"
#include "ui/workspace_view.h"
#include "../support/process_clock.h"
#include "../support/silent_desktop.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QThread>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using quor::bench::peakMiB;
using quor::bench::SilentDesktop;
using quor::bench::threadMs;

// Times every event dispatched from the event loop (not the events sent while handling one).
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!recording_ || depth_ > 0)
            return QApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadMs();
        const int type = int(event->type());
        const char* name = receiver->metaObject()->className();
        const QString parent = receiver->parent()
                                   ? QString::fromLatin1(receiver->parent()->metaObject()->className())
                                   : QStringLiteral("-");
        const bool done = QApplication::notify(receiver, event);
        const double took = clock.nsecsElapsed() / 1e6;
        const double used = threadMs() - cpu;
        --depth_;
        steps_.push_back(took);
        cpu_.push_back(used);
        const QString what = QStringLiteral("%1 in %2, event %3")
                                 .arg(QString::fromLatin1(name), parent)
                                 .arg(type);
        if (used > worst_) {
            worst_ = used;
            worstWhat_ = what;
        }
        if (used > 8)
            slow_[what] += 1;
        return done;
    }

    void record(bool on) { recording_ = on; }
    const std::vector<double>& steps() const { return steps_; }
    const std::vector<double>& cpu() const { return cpu_; }
    double worst() const { return worst_; }
    const QString& worstWhat() const { return worstWhat_; }
    // Steps over 8 ms of CPU by receiver and event type.
    const QMap<QString, int>& slow() const { return slow_; }

private:
    bool recording_ = false;
    int depth_ = 0;
    std::vector<double> steps_;
    std::vector<double> cpu_;
    double worst_ = 0;
    QString worstWhat_;
    QMap<QString, int> slow_;
};

double ms(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

void idle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    TimedApplication app(argc, argv);
    QApplication::setFont(quor::Theme::font(13));
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <pdf> [word] [width] [height]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString word = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("search");
    const int width = argc > 3 ? std::atoi(argv[3]) : 1468;
    const int height = argc > 4 ? std::atoi(argv[4]) : 942;

    SilentDesktop desktop;
    auto document = quor::Workspace::read(path);
    if (!document) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    quor::Workspace s(desktop, document, path);
    std::printf("document %d pages\n", s.count());
    quor::WorkspaceView view(s);
    view.resize(width, height);
    view.show();
    idle(1500);  // the first page, the thumbnails on screen

    s.beginSearch();
    idle(300);
    auto* results = view.findChild<quor::SearchResults*>();
    if (!results) {
        std::fprintf(stderr, "no search panel\n");
        return 1;
    }

    quor::FindSession& find = s.find();
    QElapsedTimer clock;
    double first = -1;
    int firstRows = 0;
    QObject::connect(&find, &quor::FindSession::hitsChanged, [&] {
        if (first < 0 && !find.hits().empty()) {
            first = ms(clock);
            firstRows = results->model()->rowCount();
        }
    });
    app.record(true);
    clock.start();
    s.updateQuery(word);  // what typing the word into the field does
    while ((find.searching() || find.hasTask()) && clock.elapsed() < 600000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    const double last = ms(clock);
    idle(500);  // the list and the canvas settle
    app.record(false);

    std::vector<double> sorted = app.steps();
    std::sort(sorted.begin(), sorted.end());
    std::printf("first hit %.1f ms (%d rows listed)\n", first, firstRows);
    std::printf("last hit %.1f ms\n", last);
    std::printf("hits %zu\n", find.hits().size());
    std::printf("rows %d\n", results->model()->rowCount());
    std::printf("steps %zu\n", sorted.size());
    std::printf("step median %.2f ms\n", sorted.empty() ? 0.0 : sorted[sorted.size() / 2]);
    std::printf("step worst %.2f ms\n", sorted.empty() ? 0.0 : sorted.back());
    std::printf("steps over 16 ms %ld\n",
                long(std::count_if(sorted.begin(), sorted.end(), [](double t) { return t > 16; })));
    std::vector<double> cpu = app.cpu();
    std::sort(cpu.begin(), cpu.end());
    std::printf("step cpu median %.2f ms\n", cpu.empty() ? 0.0 : cpu[cpu.size() / 2]);
    std::printf("step cpu worst %.2f ms (%s)\n", app.worst(), qPrintable(app.worstWhat()));
    std::printf("steps over 16 ms cpu %ld\n",
                long(std::count_if(cpu.begin(), cpu.end(), [](double t) { return t > 16; })));
    for (auto it = app.slow().begin(); it != app.slow().end(); ++it)
        std::printf("slow step %s: %d\n", qPrintable(it.key()), it.value());
    std::printf("peak %.1f MiB\n", peakMiB());
    return 0;
}
