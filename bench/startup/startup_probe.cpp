// Cold start probe: starts a PDF viewer on the X display this program runs on, then watches
// the middle of the screen every few milliseconds until the page is drawn and complete: the
// middle shows a page (a large share of near-white pixels, the white page on a darker
// background) and then stays the same for a second. Prints the milliseconds from the start of
// the viewer to the first frame that already looked like that final one, or "timeout"; a blank
// page painted before its content therefore does not count.
// Usage: startup_probe <timeout-seconds> <viewer> [arguments...]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

// The middle of the screen, where both viewers show the page; only it is grabbed, to keep the
// probe's own work small next to the viewer's.
QRect middleOf(const QSize& screen)
{
    return QRect(screen.width() / 4, screen.height() / 4, screen.width() / 2, screen.height() / 2);
}

double whiteShare(const QImage& image)
{
    const QRect middle = image.rect();
    qint64 white = 0, all = 0;
    for (int y = middle.top(); y < middle.bottom(); y += 4)
        for (int x = middle.left(); x < middle.right(); x += 4) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235)
                ++white;
            ++all;
        }
    return all ? double(white) / double(all) : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: startup_probe <timeout-seconds> <viewer> [args...]\n");
        return 2;
    }
    const int timeoutMs = args[1].toInt() * 1000;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect middle = screen ? middleOf(screen->size()) : QRect();
    const auto grab = [&] {
        return screen->grabWindow(0, middle.x(), middle.y(), middle.width(), middle.height()).toImage();
    };
    if (!screen || whiteShare(grab()) > 0.05) {
        std::fprintf(stderr, "the screen must start without a page on it\n");
        return 2;
    }
    QProcess viewer;
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    viewer.start(args[2], args.mid(3));
    int result = 1;
    QImage last;
    qint64 lastChange = -1;  // when the middle took the look it has now
    while (clock.elapsed() < timeoutMs) {
        const qint64 now = clock.elapsed();
        const QImage frame = grab();
        if (last.isNull() || frame != last) {
            last = frame;
            lastChange = now;
        } else if (whiteShare(frame) > 0.2 && now - lastChange >= 1000) {
            std::printf("%lld\n", static_cast<long long>(lastChange));
            result = 0;
            break;
        }
        QThread::msleep(10);
    }
    if (result != 0)
        std::printf("timeout\n");
    viewer.terminate();
    if (!viewer.waitForFinished(3000))
        viewer.kill();
    viewer.waitForFinished(3000);
    return result;
}
