// Scrolling the page organiser from the top to the bottom of a document at a steady rate, the
// way a user drags the scroll bar: the time each frame takes on the UI thread (moving the
// scroll position, painting the grid and taking in the thumbnails that arrived), then, once
// the scrolling stops, the time until every cell on screen shows its page. Also the peak
// memory of the process.
// Usage: bench_organizer <pdf> [--shots folder]
//        bench_organizer --generate <N> <pdf> [--shots folder]
//   --generate first writes an N-page document (one line of text per page) to <pdf>.
//   --shots also saves the organiser at 4 and 6 columns with a selection, dark and light,
//   and 1100 points wide (icons only).
// Output, one line each: "document <pages> pages", "open <ms>", "first <ms>" (until the
// first screen of cells is drawn), "frames <n>", "frame median <ms>", "frame worst <ms>" (one scroll step and the
// event-loop turn that paints it), "frames over 16 ms <n>", the same three in CPU time of the
// UI thread ("frame cpu median", "frame cpu worst", "frames over 16 ms cpu"; on a shared
// machine a frame's wall time also counts waiting for a processor), "event worst <ms>" (the
// longest other turn of the event loop meanwhile), "frame worst cpu <ms>, blocked <n>, preempted <n>"
// (the slowest frame's CPU time and how often the UI thread waited meanwhile: for something
// such as a lock, or for a processor),
// "settle <ms>" (after the scrolling stops at the bottom), "jump settle <ms>" (after a jump
// to the middle), "cells <1-based pages on screen after the jump, comma separated>", "thumbnail <w>x<h>",
// "peak <MiB> MiB".
#include "canvas/thumbnail_store.h"
#include "engine/pdf_builder.h"
#include "ui/organizer.h"
#include "ui/organizer_grid.h"
#include "ui/page_thumbnail.h"
#include "ui/theme.h"
#include "ui/thumbnail_loader.h"
#include "workspace/appearance.h"
#include "../support/process_clock.h"
#include "../support/silent_desktop.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QThread>


#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using quor::bench::peakMiB;
using quor::bench::SilentDesktop;
using quor::bench::threadMs;
using quor::bench::ThreadSwitches;
using quor::bench::threadSwitches;

double ms(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

bool generate(const QString& path, int pages)
{
    quor::PDFBuilder builder;
    for (int i = 1; i <= pages; ++i) {
        const int index = builder.addPage(QSizeF(612, 792));
        quor::TextLine line;
        line.text = QStringLiteral("Page %1 of the generated document").arg(i);
        line.origin = QPointF(72, 700);
        line.size = 18;
        builder.page(index).add(line);
    }
    const std::optional<QByteArray> data = builder.data();
    QFile file(path);
    return data && file.open(QIODevice::WriteOnly) && file.write(*data) == data->size();
}

// Every cell on screen shows an image of its page's current version.
bool drawn(quor::OrganizerGrid& grid)
{
    const std::vector<int> cells = grid.visibleCells();
    return !cells.empty() && std::all_of(cells.begin(), cells.end(), [&grid](int i) {
        return grid.loader().picture(i).current;
    });
}

// Runs the event loop until every cell on screen is drawn; the time it took.
double settle(quor::OrganizerGrid& grid)
{
    QElapsedTimer clock;
    clock.start();
    while (!drawn(grid) && clock.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::usleep(200);
    }
    grid.viewport()->repaint();
    return ms(clock);
}

void shots(quor::Workspace& s, quor::Organizer& organizer, const QString& folder)
{
    QDir().mkpath(folder);
    organizer.grid()->verticalScrollBar()->setValue(0);
    s.setSelected({1, 2, 5});
    for (int density : {4, 6}) {
        organizer.setDensity(density);
        for (bool dark : {true, false}) {
            quor::Appearance::shared().setDark(dark);
            settle(*organizer.grid());
            const QString name = QStringLiteral("%1/organizer-%2-%3.png")
                                     .arg(folder)
                                     .arg(density)
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            organizer.grab().save(name);
            std::printf("shot %s\n", qPrintable(name));
        }
    }
    // Narrower than both title thresholds: the first five page actions and extract show icons.
    const QSize size = organizer.size();
    organizer.resize(1100, size.height());
    organizer.setDensity(4);
    quor::Appearance::shared().setDark(false);
    settle(*organizer.grid());
    const QString narrow = folder + QStringLiteral("/organizer-narrow-light.png");
    organizer.grab().save(narrow);
    std::printf("shot %s\n", qPrintable(narrow));
    organizer.resize(size);
    quor::Appearance::shared().setDark(true);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(quor::Theme::font(13));
    QStringList args = QApplication::arguments().mid(1);
    QString shotFolder;
    if (const qsizetype at = args.indexOf(QStringLiteral("--shots")); at >= 0 && at + 1 < args.size()) {
        shotFolder = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() == 3 && args[0] == QLatin1String("--generate")) {
        if (args[1].toInt() <= 0 || !generate(args[2], args[1].toInt())) {
            std::fprintf(stderr, "cannot generate %s\n", qPrintable(args[2]));
            return 1;
        }
        args = {args[2]};
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: %s [--generate N] <pdf> [--shots folder]\n", argv[0]);
        return 2;
    }
    const QString path = args[0];

    SilentDesktop desktop;
    QElapsedTimer clock;
    clock.start();
    auto document = quor::Workspace::read(path);
    quor::Workspace s(desktop, document, path);
    std::printf("document %d pages\n", s.count());
    std::printf("open %.1f ms (peak %.1f MiB)\n", ms(clock), peakMiB());
    s.switchMode(quor::Mode::organize);

    // The organiser's area in a 1468 x 994 window under the 52-point header.
    quor::Organizer organizer(s);
    organizer.resize(1468, 942);
    clock.restart();
    organizer.show();
    quor::OrganizerGrid& grid = *organizer.grid();
    const double first = ms(clock) + settle(grid);
    std::printf("first %.1f ms (peak %.1f MiB)\n", first, peakMiB());

    if (!shotFolder.isEmpty())
        shots(s, organizer, shotFolder);

    // Top to bottom in at most 600 frames of 16.7 ms (about ten seconds), at least 40 points
    // a frame.
    QScrollBar* bar = grid.verticalScrollBar();
    bar->setValue(0);
    settle(grid);
    const int end = bar->maximum();
    const int step = std::max(40, end / 600 + 1);
    std::vector<double> frames;
    std::vector<double> frameCpu;
    std::vector<ThreadSwitches> frameSwitches;
    double worstEvent = 0;  // the longest other event-loop turn (arrivals, their repaints)
    QElapsedTimer pace;
    pace.start();
    qint64 next = 0;
    for (int value = step; ; value += step) {
        next += 16667;  // microseconds
        while (pace.nsecsElapsed() / 1000 < next) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents(QEventLoop::AllEvents, 1);
            worstEvent = std::max(worstEvent, ms(turn));
            QThread::usleep(300);
        }
        QElapsedTimer frame;
        frame.start();
        const double cpu = threadMs();
        const ThreadSwitches switches = threadSwitches();
        bar->setValue(std::min(value, end));
        QApplication::processEvents();  // the turn that paints the step (and takes arrivals)
        frames.push_back(ms(frame));
        frameCpu.push_back(threadMs() - cpu);
        const ThreadSwitches after = threadSwitches();
        frameSwitches.push_back({after.blocked - switches.blocked, after.preempted - switches.preempted});
        if (value >= end)
            break;
    }
    const double settled = settle(grid);
    // Why the slowest frame took its time: its CPU time and how often the UI thread waited.
    const size_t slowest = size_t(std::max_element(frames.begin(), frames.end()) - frames.begin());
    std::printf("frame worst cpu %.2f ms, blocked %ld, preempted %ld\n", frameCpu[slowest],
                frameSwitches[slowest].blocked, frameSwitches[slowest].preempted);
    if (qEnvironmentVariableIsSet("QUOR_BENCH_FRAMES"))
        for (size_t i = 0; i < frames.size(); ++i)
            std::printf("f %zu %.2f %.2f %ld %ld\n", i, frames[i], frameCpu[i], frameSwitches[i].blocked, frameSwitches[i].preempted);
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    std::printf("frames %zu\n", frames.size());
    std::printf("frame median %.2f ms\n", sorted[sorted.size() / 2]);
    std::printf("frame worst %.2f ms\n", sorted.back());
    std::printf("frames over 16 ms %ld\n",
                long(std::count_if(sorted.begin(), sorted.end(), [](double t) { return t > 16; })));
    std::sort(frameCpu.begin(), frameCpu.end());
    std::printf("frame cpu median %.2f ms\n", frameCpu[frameCpu.size() / 2]);
    std::printf("frame cpu worst %.2f ms\n", frameCpu.back());
    std::printf("frames over 16 ms cpu %ld\n",
                long(std::count_if(frameCpu.begin(), frameCpu.end(), [](double t) { return t > 16; })));
    std::printf("event worst %.2f ms\n", worstEvent);
    std::printf("settle %.1f ms\n", settled);
    // Then a jump to the middle, whose cells the store no longer holds (it keeps the last
    // screens only): every cell there is rendered after the jump.
    bar->setValue(end / 2);
    const double jumped = settle(grid);
    std::printf("jump settle %.1f ms\n", jumped);
    QStringList cells;
    for (int index : grid.visibleCells())
        cells << QString::number(index + 1);
    std::printf("cells %s\n", qPrintable(cells.join(QLatin1Char(','))));
    const QSizeF size = quor::ThumbnailStore::pixelSize(quor::DocumentThumbnail::width(
        quor::PageThumbnail::Layout::grid(QSizeF())));
    std::printf("thumbnail %dx%d\n", qRound(size.width()), qRound(size.height()));
    std::printf("peak %.1f MiB\n", peakMiB());
    return 0;
}
