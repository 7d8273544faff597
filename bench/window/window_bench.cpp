// Turning pages in the reading canvas: the time from a Right Arrow key event on the page
// surface to the next page painted, over a number of turns, each taken once the neighbouring
// page had its chance to be drawn ahead. Also the time the document's serialisation takes on
// the UI thread (done once per revision, when the window is idle, for the drawing thread).
// Usage: bench_window <pdf> [turns = 50] [width = 1000] [height = 800]
// Output, one line each: "serialise <ms> ms", "dpi <dpi>", then "turn <page> <ms>" per turn
// (page numbers 1-based) and "prefetched <n> of <turns>".
#include "engine/pdf_document.h"
#include "ui/doc_canvas.h"
#include "ui/page_images.h"
#include "ui/paper_surface.h"
#include "ui/theme.h"
#include "../support/silent_desktop.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

using quor::bench::SilentDesktop;

double ms(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(quor::Theme::font(13));
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <pdf> [turns] [width] [height]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int turns = argc > 2 ? std::atoi(argv[2]) : 50;
    const int width = argc > 3 ? std::atoi(argv[3]) : 1000;
    const int height = argc > 4 ? std::atoi(argv[4]) : 800;

    SilentDesktop desktop;
    auto document = quor::Workspace::read(path);
    {
        QElapsedTimer clock;
        clock.start();
        const auto bytes = document->dataRepresentation();
        std::printf("serialise %.1f ms (%lld bytes)\n", ms(clock),
                    static_cast<long long>(bytes ? bytes->size() : 0));
    }
    quor::Workspace workspace(desktop, document, path);
    quor::DocCanvas canvas(workspace);
    canvas.resize(width, height);
    canvas.show();
    quor::PaperSurface& surface = *canvas.surface();
    surface.setFocus();
    QApplication::processEvents();
    std::printf("dpi %.1f\n", canvas.scale() * surface.devicePixelRatioF() * 72);

    int ready = 0;
    for (int turn = 0; turn < turns && workspace.pageIndex() + 1 < workspace.count(); ++turn) {
        // Idle until the next page was drawn ahead (or a generous time passed).
        const int before = canvas.images()->prefetched();
        QElapsedTimer wait;
        wait.start();
        while (canvas.images()->prefetched() == before && wait.elapsed() < 3000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
        ready += canvas.images()->prefetched() > before ? 1 : 0;

        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(&surface, &press);
        surface.repaint();  // the paint the event loop would do next, done now
        const double took = ms(clock);
        std::printf("turn %d %.2f\n", workspace.pageIndex() + 1, took);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(&surface, &release);
    }
    std::printf("prefetched %d of %d\n", ready, turns);
    return 0;
}
