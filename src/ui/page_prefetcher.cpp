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
        queue_.clear();
    }
    wake_.notify_all();
}

void PagePrefetcher::request(std::vector<PrefetchRequest> wanted)
{
    {
        std::lock_guard lock(mutex_);
        queue_.assign(std::make_move_iterator(wanted.begin()), std::make_move_iterator(wanted.end()));
    }
    wake_.notify_all();
}

void PagePrefetcher::work(std::stop_token stop)
{
    WorkerDocument document;
    while (true) {
        std::unique_lock lock(mutex_);
        if (!wake_.wait(lock, stop, [this] { return pending_ || !queue_.empty(); }))
            break;
        if (pending_) {
            DocumentSource source = std::move(*pending_);
            pending_.reset();
            lock.unlock();
            document.open(std::move(source));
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
        QMetaObject::invokeMethod(
            this, [this, key = next.key, image] { emit rendered(key, image); },
            Qt::QueuedConnection);
    }
}

}  // namespace quor
