// Internal to the engine: pure work over a list, shared between the calling thread and one more.
//
// work(from, to) handles the items [from, to). With at least `minimum` items the second half
// runs on a thread of its own while the calling thread does the first; with fewer, or when no
// thread can be had, the calling thread does them all. Returns once every item is done.
// The work must touch no engine document or context (those belong to one thread) and must
// write only to its own items.
// Threading: the calling thread and at most one other. Errors: an exception thrown by the
// work reaches the caller after both halves have ended.
#pragma once

#include <cstddef>
#include <future>
#include <system_error>

namespace quor::detail {

template <typename Work>
void inTwoHalves(std::size_t count, std::size_t minimum, Work&& work)
{
    const std::size_t half = count / 2;
    std::future<void> second;
    if (count >= minimum && half > 0) {
        try {
            second = std::async(std::launch::async, [&work, half, count] { work(half, count); });
        } catch (const std::system_error&) {
        }
    }
    // The second half's future waits for it when it is destroyed, also while an exception of
    // the first half passes.
    work(0, second.valid() ? half : count);
    if (second.valid())
        second.get();
}

}  // namespace quor::detail
