#include "engine/detail/context.h"

#include "engine/detail/system_fonts.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace quor::detail {

namespace {

// MuPDF takes its allocation lock around every allocation it makes, and holds it for no longer
// than the allocation. When two threads work in the engine at once (a written copy is read back
// on one while the other reads the source) they meet at that lock thousands of times; a thread
// that found it taken went to sleep in the kernel and was woken again, which costs far more than
// the wait. The locks are glibc's adaptive mutexes: a thread spins a little before it sleeps.
static_assert(FZ_LOCK_MAX == 3, "one initialiser per MuPDF lock");
pthread_mutex_t lockTable[FZ_LOCK_MAX] = {PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP, PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP,
                                          PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP};

void lockEngine(void*, int lock)
{
    pthread_mutex_lock(&lockTable[lock]);
}

void unlockEngine(void*, int lock)
{
    pthread_mutex_unlock(&lockTable[lock]);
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
