#include "engine/detail/context.h"

#include "engine/detail/system_fonts.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace quor::detail {

namespace {

// MuPDF takes its allocation lock around every allocation and release it makes (tens of
// thousands for one filled form) and holds it no longer than the allocator call. That lock is
// taken with one atomic operation and given back with another, where a glibc mutex cost about
// 70 instructions a time. A thread that finds it taken (two threads working in the engine at
// once) spins briefly; if it is still taken, its holder has most likely lost its processor,
// and the thread sleeps until the holder gives it back (a thread that only yielded could wait
// for whole time slices of other threads meanwhile). The other locks (FreeType, the glyph
// cache) can be held while a glyph is drawn; they are glibc's adaptive mutexes, which spin a
// little before they sleep.
class AllocationLock {
public:
    void lock()
    {
        int expected = kFree;
        if (state_.compare_exchange_strong(expected, kTaken, std::memory_order_acquire))
            return;
        for (int spins = 0; spins < kSpins; ++spins) {
            pause();
            expected = kFree;
            if (state_.load(std::memory_order_relaxed) == kFree &&
                state_.compare_exchange_weak(expected, kTaken, std::memory_order_acquire))
                return;
        }
        // Marked as waited for, so that the holder wakes a sleeper when it gives it back.
        while (state_.exchange(kWaitedFor, std::memory_order_acquire) != kFree)
            syscall(SYS_futex, &state_, FUTEX_WAIT_PRIVATE, kWaitedFor, nullptr, nullptr, 0);
    }
    void unlock()
    {
        if (state_.exchange(kFree, std::memory_order_release) == kWaitedFor)
            syscall(SYS_futex, &state_, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }

private:
    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    static constexpr int kFree = 0;
    static constexpr int kTaken = 1;
    static constexpr int kWaitedFor = 2;  // taken, and a thread may be asleep waiting for it
    static constexpr int kSpins = 1000;
    std::atomic<int> state_{kFree};
    static_assert(sizeof(std::atomic<int>) == sizeof(int), "the kernel waits on the int itself");
};

AllocationLock allocationLock;
static_assert(FZ_LOCK_ALLOC == 0 && FZ_LOCK_MAX == 3, "one mutex per MuPDF lock but the allocation lock");
pthread_mutex_t otherLocks[FZ_LOCK_MAX - 1] = {PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP,
                                                PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP};

void lockEngine(void*, int lock)
{
    if (lock == FZ_LOCK_ALLOC)
        allocationLock.lock();
    else
        pthread_mutex_lock(&otherLocks[lock - 1]);
}

void unlockEngine(void*, int lock)
{
    if (lock == FZ_LOCK_ALLOC)
        allocationLock.unlock();
    else
        pthread_mutex_unlock(&otherLocks[lock - 1]);
}

// MuPDF reports every recoverable problem of a damaged file as a warning; the program works
// with what MuPDF recovers and reports failures through its own results, so messages are
// not printed.
void ignoreMessage(void*, const char*) {}

fz_locks_context locks = {nullptr, lockEngine, unlockEngine};

fz_context* makeBase()
{
    fz_context* ctx = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
    if (!ctx) {
        std::fputs("quor: cannot create the PDF engine context\n", stderr);
        std::abort();
    }
    fz_set_warning_callback(ctx, ignoreMessage, nullptr);
    fz_set_error_callback(ctx, ignoreMessage, nullptr);
    installSystemFonts(ctx);
    return ctx;
}

std::mutex baseMutex;

fz_context* cloneBase()
{
    std::lock_guard lock(baseMutex);
    static fz_context* base = makeBase();
    fz_context* ctx = fz_clone_context(base);
    if (!ctx) {
        std::fputs("quor: cannot create a PDF engine context for a thread\n", stderr);
        std::abort();
    }
    fz_set_warning_callback(ctx, ignoreMessage, nullptr);
    fz_set_error_callback(ctx, ignoreMessage, nullptr);
    return ctx;
}

struct ThreadContext {
    fz_context* ctx = nullptr;
    ~ThreadContext()
    {
        if (ctx)
            fz_drop_context(ctx);
        ctx = nullptr;
        gone = true;
    }
    static thread_local bool gone;
};

thread_local bool ThreadContext::gone = false;

}  // namespace

fz_context* context()
{
    thread_local ThreadContext holder;
    if (ThreadContext::gone) {
        // Engine objects released while the thread is ending (after its context was
        // dropped) get a context of their own, which lives until the process ends.
        thread_local fz_context* late = cloneBase();
        return late;
    }
    if (!holder.ctx)
        holder.ctx = cloneBase();
    return holder.ctx;
}

}  // namespace quor::detail
