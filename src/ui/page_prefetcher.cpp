/*
 * Runs one worker loop that draws pages while the UI thread only swaps what is waiting under the
 * mutex. Each turn takes one thing: a new document first, then the front request, and a page to
 * prepare when nothing else waits. Opening and drawing happen with the mutex released, so a newer
 * request list can replace the rest of the queue meanwhile.
 */
#include "ui/page_prefetcher.h"

#include "engine/pdf_page.h"
#include "ui/page_image.h"

#include <QMetaObject>

namespace quor {

PagePrefetcher::PagePrefetcher(QObject* parent)
    : QObject(parent), worker_([this](std::stop_token stop) { work(stop); })
{
}

PagePrefetcher::~PagePrefetcher()
{
    // The wait takes the stop token, so a sleeping worker wakes and leaves; joining here keeps it
    // from using the object during destruction.
    worker_.request_stop();
    wake_.notify_all();
    worker_.join();
}

void PagePrefetcher::setDocument(DocumentSource source)
{
    revision_ = source.revision;
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(source);
        // Waiting requests were made for the document handed over before.
        queue_.clear();
    }
    wake_.notify_all();
}

void PagePrefetcher::request(std::vector<PrefetchRequest> wanted)
{
    {
        std::lock_guard lock(mutex_);
        queue_.assign(std::make_move_iterator(wanted.begin()), std::make_move_iterator(wanted.end()));
        // Drawing the page gets it ready as well.
        for (const PrefetchRequest& r : queue_)
            if (preparing_ && preparing_->first == r.index && preparing_->second == r.revision)
                preparing_.reset();
    }
    wake_.notify_all();
}

void PagePrefetcher::prepare(int index, const QUuid& revision)
{
    {
        std::lock_guard lock(mutex_);
        preparing_ = {index, revision};
    }
    wake_.notify_all();
}

void PagePrefetcher::work(std::stop_token stop)
{
    WorkerDocument document;
    while (true) {
        std::unique_lock lock(mutex_);
        if (!wake_.wait(lock, stop, [this] { return pending_ || !queue_.empty() || preparing_; }))
            break;
        if (pending_) {
            DocumentSource source = std::move(*pending_);
            pending_.reset();
            lock.unlock();
            document.open(std::move(source));
            continue;
        }
        if (queue_.empty()) {
            const auto [index, revision] = *preparing_;
            preparing_.reset();
            lock.unlock();
            if (document.revision() == revision)
                if (const auto page = document.page(index))
                    page->prepare();
            continue;
        }
        const PrefetchRequest next = queue_.front();
        queue_.pop_front();
        lock.unlock();
        if (document.revision() != next.revision)
            continue;
        const auto page = document.page(next.index);
        if (!page)
            continue;
        const QImage image = renderPageImage(*page, next.key.scale, next.key.ratio);
        if (image.isNull())
            continue;
        // Queued to this object's thread, so rendered is not emitted on the worker; the lambda
        // holds its own key and image.
        QMetaObject::invokeMethod(
            this, [this, key = next.key, image] { emit rendered(key, image); },
            Qt::QueuedConnection);
    }
}

}  // namespace quor
