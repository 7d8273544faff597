#include "io/ordered_page_work.h"

#include "engine/pdf_document.h"
#include "io/paper_error.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quor::OrderedPageWork {

namespace {

// A finished position waiting for the calling thread.
struct Slot {
    bool ready = false;
    PageOutput output;
    std::exception_ptr failure;
};

// The state the workers and the calling thread share; guarded by mutex.
class Pool {
public:
    Pool(const QByteArray& data, int total, int workers, const Produce& produce)
        : data_(data), produce_(produce), total_(total), workers_(workers),
          slots_(static_cast<std::size_t>(workers))
    {
        threads_.reserve(static_cast<std::size_t>(workers));
        try {
            for (int k = 0; k < workers; ++k) {
                threads_.emplace_back([this] { work(); });
            }
        } catch (...) {
            stopAndJoin();  // a thread that could not start: the ones running must not outlive this
            throw;
        }
    }

    // Stops the workers after their current page and waits for them, whatever happened.
    ~Pool() { stopAndJoin(); }

    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // The result of position j (the next one in order), or nothing once stop was requested.
    bool take(int j, std::stop_token stop, Slot& out)
    {
        std::unique_lock lock(mutex_);
        Slot& slot = slotOf(j);
        if (!changed_.wait(lock, stop, [&] { return slot.ready; })) {
            return false;
        }
        out = std::move(slot);
        slot = Slot();
        consumed_ = j + 1;
        lock.unlock();
        changed_.notify_all();
        return true;
    }

private:
    void stopAndJoin()
    {
        {
            std::lock_guard lock(mutex_);
            abort_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    Slot& slotOf(int j) { return slots_[static_cast<std::size_t>(j % workers_)]; }

    void work()
    {
        // The worker's own document; engine documents belong to one thread at a time.
        std::shared_ptr<PDFDocument> document;
        std::exception_ptr opening;
        try {
            document = PDFDocument::fromData(data_);
            if (!document) {
                throw PaperError(localized("无法导出选中的页面。"));
            }
        } catch (...) {
            opening = std::current_exception();
        }
        for (;;) {
            int j = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return abort_ || (taken_ < total_ && taken_ < consumed_ + workers_); });
                if (abort_ || taken_ >= total_) {
                    return;
                }
                j = taken_++;
            }
            Slot done;
            done.ready = true;
            if (opening) {
                done.failure = opening;
            } else {
                try {
                    done.output = produce_(*document, j);
                } catch (...) {
                    done.failure = std::current_exception();
                }
            }
            {
                std::lock_guard lock(mutex_);
                slotOf(j) = std::move(done);
            }
            changed_.notify_all();
        }
    }

    const QByteArray& data_;
    const Produce& produce_;
    const int total_;
    const int workers_;

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<Slot> slots_;  // position j waits in slots_[j % workers_]
    int taken_ = 0;
    int consumed_ = 0;
    bool abort_ = false;
    std::vector<std::thread> threads_;  // last: started once everything above exists
};

}  // namespace

int workerCount(int pages)
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(std::min(cores, 4), 1, std::max(pages, 1));
}

void run(const QByteArray& data, PDFDocument& document, int total, int workers, std::stop_token stop,
         const Produce& produce, const Consume& consume)
{
    if (workers <= 1) {
        for (int j = 0; j < total; ++j) {
            if (stop.stop_requested()) {
                throw CancelledError();
            }
            consume(j, produce(document, j));
        }
        return;
    }
    Pool pool(data, total, workers, produce);
    for (int j = 0; j < total; ++j) {
        Slot slot;
        if (stop.stop_requested() || !pool.take(j, stop, slot)) {
            throw CancelledError();
        }
        if (slot.failure) {
            std::rethrow_exception(slot.failure);
        }
        if (stop.stop_requested()) {
            throw CancelledError();
        }
        consume(j, std::move(slot.output));
    }
}

}  // namespace quor::OrderedPageWork
