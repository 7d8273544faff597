#include "ui/page_prefetcher.h"

#include "engine/pdf_document.h"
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

void PagePrefetcher::setDocument(const QUuid& revision, const QByteArray& bytes)
{
    revision_ = revision;
    {
        std::lock_guard lock(mutex_);
        pendingBytes_ = bytes;
        pendingPath_.reset();
        pendingRevision_ = revision;
        queue_.clear();
    }
    wake_.notify_all();
}

void PagePrefetcher::setDocumentFile(const QUuid& revision, const QString& path)
{
    revision_ = revision;
    {
        std::lock_guard lock(mutex_);
        pendingBytes_.reset();
        pendingPath_ = path;
        pendingRevision_ = revision;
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
    std::shared_ptr<PDFDocument> document;
    QUuid documentRevision;
    while (true) {
        std::unique_lock lock(mutex_);
        if (!wake_.wait(lock, stop, [this] { return pendingBytes_ || pendingPath_ || !queue_.empty(); }))
            break;
        if (pendingBytes_) {
            const QByteArray bytes = std::move(*pendingBytes_);
            pendingBytes_.reset();
            documentRevision = pendingRevision_;
            lock.unlock();
            document.reset();
            document = PDFDocument::fromData(bytes);
            continue;
        }
        if (pendingPath_) {
            const QString path = std::move(*pendingPath_);
            pendingPath_.reset();
            documentRevision = pendingRevision_;
            lock.unlock();
            document.reset();
            document = PDFDocument::fromFile(path);
            continue;
        }
        const PrefetchRequest next = queue_.front();
        queue_.pop_front();
        lock.unlock();
        if (!document || next.revision != documentRevision)
            continue;
        const auto page = document->pageAt(next.index);
        if (!page)
            continue;
        const QImage image = renderPageImage(*page, next.key.scale, next.key.ratio);
        if (image.isNull())
            continue;
        QMetaObject::invokeMethod(
            this, [this, key = next.key, image] { emit rendered(key, image); },
            Qt::QueuedConnection);
    }
    document.reset();
}

}  // namespace quor
