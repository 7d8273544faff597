// InterruptWatch: turns SIGINT, SIGTERM and SIGHUP into a cooperative stop request.
//
// The constructor blocks the three signals in the calling thread, so every thread started
// afterwards (Qt, the engine, text recognition) inherits the blocked mask and no thread is
// ever killed or interrupted by them; a dedicated thread waits for them on a signalfd and
// requests a stop on the stop source. The thread sleeps until a signal arrives or main
// releases it (an eventfd wakes it at once), so ending a command never waits for a timeout.
// Work checks the token at its safe points and unwinds, removing whatever it had staged.
// SIGPIPE is ignored, so a closed output pipe never kills an export half-way.
//
// Some work has no safe point for a long time: reading a large or damaged document, a file
// that delivers its bytes slowly, one page that takes long to draw. When main has not ended
// kGracePeriod after the first signal (or at once on a second signal), the waiting thread
// ends the process itself: it calls `abandon` (which removes what was staged), reports
// "已取消。" and exits with 128 + the signal number, as the cooperative path does.
//
// Ownership: construct exactly one, first thing in main, before any other thread exists; it
// lives until main returns. Threading: token() and signal() may be read from any thread;
// `abandon` runs on the waiting thread while other threads may still be working.
// Errors: the constructor throws std::system_error when the signal mask, the signalfd or the
// eventfd cannot be set up.
#pragma once

#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>

namespace quor::cli {

class InterruptWatch {
public:
    static constexpr std::chrono::milliseconds kGracePeriod{500};

    explicit InterruptWatch(void (*abandon)() noexcept);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Main's work is over (its messages are written): from now on a signal no longer ends
    // the process early, so nothing is reported twice.
    void release() { waiter_.request_stop(); }  // wakes the waiting thread through wake_

    // Requested once the first of the watched signals arrived.
    std::stop_token token() const { return source_.get_token(); }
    // The first signal that arrived, or 0.
    int signal() const { return signal_.load(); }

private:
    [[noreturn]] void endNow(int number) const;
    void closeDescriptors() noexcept;

    void (*abandon_)() noexcept;
    std::stop_source source_;
    std::atomic<int> signal_{0};
    int signals_ = -1;  // signalfd of the watched signals
    int wake_ = -1;     // eventfd written when the waiting thread is asked to end
    std::jthread waiter_;
};

}  // namespace quor::cli
