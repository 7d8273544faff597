#include "cli/interrupt_watch.h"

#include "cli/exit_codes.h"

#include <csignal>
#include <ctime>
#include <optional>
#include <system_error>

#include <pthread.h>
#include <unistd.h>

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

InterruptWatch::InterruptWatch(void (*abandon)() noexcept) : abandon_(abandon)
{
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = watchedSignals();
    if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
        throw std::system_error(error, std::generic_category(), "pthread_sigmask");
    }
    waiter_ = std::jthread([this, set](std::stop_token quit) {
        using Clock = std::chrono::steady_clock;
        // A short timeout lets the thread notice that the program is ending, or that the
        // grace period is over.
        const timespec timeout{0, 50'000'000};
        std::optional<Clock::time_point> deadline;
        while (!quit.stop_requested()) {
            const int number = sigtimedwait(&set, nullptr, &timeout);
            if (number > 0) {
                int none = 0;
                if (!signal_.compare_exchange_strong(none, number)) {
                    endNow(signal_.load());  // asked a second time: no more waiting
                }
                source_.request_stop();
                deadline = Clock::now() + kGracePeriod;
            }
            if (deadline && Clock::now() >= *deadline && !quit.stop_requested()) {
                endNow(signal_.load());
            }
        }
    });
}

InterruptWatch::~InterruptWatch() = default;  // the jthread asks its loop to end and joins it

void InterruptWatch::endNow(int number) const
{
    if (abandon_ != nullptr) {
        abandon_();
    }
    // Straight to the descriptor: the main thread may be holding standard error's stream.
    static const char message[] = "已取消。\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(exitSignalBase + number);
}

}  // namespace quor::cli
