#include "cli/interrupt_watch.h"

#include <csignal>
#include <ctime>
#include <system_error>

#include <pthread.h>

namespace quor::cli {

namespace {

sigset_t watchedSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

InterruptWatch::InterruptWatch()
{
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = watchedSignals();
    if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
        throw std::system_error(error, std::generic_category(), "pthread_sigmask");
    }
    waiter_ = std::jthread([this, set](std::stop_token quit) {
        // A short timeout lets the thread notice that the program is ending.
        const timespec timeout{0, 100'000'000};
        while (!quit.stop_requested()) {
            const int number = sigtimedwait(&set, nullptr, &timeout);
            if (number > 0) {
                int none = 0;
                signal_.compare_exchange_strong(none, number);
                source_.request_stop();
            }
        }
    });
}

InterruptWatch::~InterruptWatch() = default;  // the jthread asks its loop to end and joins it

}  // namespace quor::cli
