// Cold start probe: starts a PDF viewer on the X display this program runs on, then watches
// the screen every few milliseconds until a page is drawn (a large share of near-white pixels
// in the middle of the screen, which is how both viewers show the white page on a darker
// background). Prints the milliseconds from the start of the viewer to that frame, or "timeout".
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

double whiteShare(const QImage& image)
{
    const QRect middle(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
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
    if (!screen || whiteShare(screen->grabWindow(0).toImage()) > 0.05) {
        std::fprintf(stderr, "the screen must start without a page on it\n");
        return 2;
    }
    QProcess viewer;
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    viewer.start(args[2], args.mid(3));
    int result = 1;
    while (clock.elapsed() < timeoutMs) {
        if (whiteShare(screen->grabWindow(0).toImage()) > 0.2) {
            std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
            result = 0;
            break;
        }
        QThread::msleep(5);
    }
    if (result != 0)
        std::printf("timeout\n");
    viewer.terminate();
    if (!viewer.waitForFinished(3000))
        viewer.kill();
    viewer.waitForFinished(3000);
    return result;
}
