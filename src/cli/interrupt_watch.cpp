/*
 * Takes three termination signals out of normal delivery and lets one thread read them from a
 * signalfd. The constructor blocks the signals, opens the descriptors and starts the thread last;
 * the destructor joins it before closing them. The first signal requests a stop and sets a
 * deadline, and a second signal or the deadline ends the process from that thread. Ending the
 * thread itself is a separate stop request, delivered through an eventfd.
 */
#include "cli/interrupt_watch.h"

#include "cli/exit_codes.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <optional>
#include <system_error>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace quor::cli {

namespace {

// The mask and the signalfd must use the same set: an unblocked signal would take its default
// action instead of being read.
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
    signals_ = ::signalfd(-1, &set, SFD_CLOEXEC);
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (signals_ < 0 || wake_ < 0) {
        // errno is saved first because close may overwrite it. The destructor does not run when a
        // constructor throws, so the descriptors are closed here.
        const int error = errno;
        closeDescriptors();
        throw std::system_error(error, std::generic_category(), "signalfd/eventfd");
    }
    waiter_ = std::jthread([this](std::stop_token quit) {
        using Clock = std::chrono::steady_clock;
        // Any stop request (release(), or the jthread ending in the destructor) wakes the poll.
        const std::stop_callback wake(quit, [this] {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
        });
        std::optional<Clock::time_point> deadline;
        while (!quit.stop_requested()) {
            int timeout = -1;  // no signal yet: sleep until one comes or main releases us
            if (deadline) {
                // Rounding up turns 0.4 ms into 1 rather than a busy poll with 0. A passed
                // deadline is clamped to 0, since a negative timeout would wait forever.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
                timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
            }
            pollfd fds[2] = {{signals_, POLLIN, 0}, {wake_, POLLIN, 0}};
            const int ready = ::poll(fds, 2, timeout);
            if (quit.stop_requested()) {
                break;
            }
            if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
                signalfd_siginfo info{};
                if (::read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                    const int number = static_cast<int>(info.ssi_signo);
                    // The exchange succeeds only while no signal is stored, so SIGINT followed by
                    // SIGTERM still exits with SIGINT's status. The number is stored before the
                    // stop is requested, so work that sees the stop can read it.
                    int none = 0;
                    if (!signal_.compare_exchange_strong(none, number)) {
                        endNow(signal_.load());  // asked a second time: no more waiting
                    }
                    source_.request_stop();
                    deadline = Clock::now() + kGracePeriod;
                }
            }
            if (deadline && Clock::now() >= *deadline && !quit.stop_requested()) {
                endNow(signal_.load());
            }
        }
    });
}

InterruptWatch::~InterruptWatch()
{
    // Joined here because the member's own destructor would run only after the descriptors were
    // closed.
    waiter_.request_stop();
    if (waiter_.joinable()) {
        waiter_.join();
    }
    closeDescriptors();
}

void InterruptWatch::closeDescriptors() noexcept
{
    for (int* fd : {&signals_, &wake_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

void InterruptWatch::endNow(int number) const
{
    // _exit runs no destructors or exit handlers, so this callback is the only cleanup on this
    // path.
    if (abandon_ != nullptr) {
        abandon_();
    }
    // Straight to the descriptor: the main thread may be holding standard error's stream.
    static const char message[] = "已取消。\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(exitSignalBase + number);
}

}  // namespace quor::cli
