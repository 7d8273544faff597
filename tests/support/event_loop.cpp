/*
 * Spins a local Qt event loop; waitUntil does so in 10 ms steps, asking done() between them and
 * once more at the end.
 */
#include "support/event_loop.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace quor::testing {

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        spin(10);
    return done();
}

}  // namespace quor::testing
