#include "ui/thumbnail_loader.h"

#include "canvas/thumbnail_store.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "model/document_page.h"
#include "workspace/workspace.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>

namespace quor {

// The render thread. Jobs and document snapshots are handed over under the mutex; the engine
// document lives only on the thread (made there from the bytes, dropped there).
class ThumbnailLoader::Worker {
public:
    struct Job {
        int index = 0;
        QUuid pageId;
        QUuid version;
        int width = 0;
    };

    explicit Worker(ThumbnailLoader& owner)
        : owner_(owner), thread_([this](std::stop_token stop) { run(stop); })
    {
    }
    ~Worker()
    {
        thread_.request_stop();
        thread_.join();
    }

    // Replaces the queue. A new snapshot, when given, is taken up before the next job; a
    // snapshot without bytes only releases the current document.
    void post(std::deque<Job> jobs, std::optional<QByteArray> snapshot)
    {
        {
            std::lock_guard lock(mutex_);
            // The page being rendered is not queued again, unless it is rendered from a
            // document that is about to be replaced.
            if (busy_ && !snapshot) {
                std::erase_if(jobs, [this](const Job& job) {
                    return job.pageId == current_.pageId && job.version == current_.version &&
                           job.width == current_.width;
                });
            }
            queue_ = std::move(jobs);
            if (snapshot)
                snapshot_ = std::move(snapshot);
        }
        wake_.notify_all();
    }

    bool idle() const
    {
        std::lock_guard lock(mutex_);
        return queue_.empty() && !busy_ && !snapshot_;
    }

private:
    void run(std::stop_token stop)
    {
        std::shared_ptr<PDFDocument> document;
        while (!stop.stop_requested()) {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return !queue_.empty() || snapshot_; }))
                break;
            if (snapshot_) {
                const QByteArray bytes = std::move(*snapshot_);
                snapshot_.reset();
                busy_ = true;
                lock.unlock();
                document.reset();
                if (!bytes.isEmpty())
                    document = PDFDocument::fromData(bytes);
                lock.lock();
                busy_ = false;
                continue;
            }
            const Job job = queue_.front();
            queue_.pop_front();
            current_ = job;
            busy_ = true;
            lock.unlock();

            Result result{job.pageId, job.version, job.width, job.index, QImage()};
            if (document) {
                if (const std::shared_ptr<PDFPage> page = document->pageAt(job.index))
                    result.image = page->thumbnail(ThumbnailStore::pixelSize(job.width));
            }
            emit owner_.finished(result);

            lock.lock();
            busy_ = false;
        }
        document.reset();
    }

    ThumbnailLoader& owner_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> queue_;
    std::optional<QByteArray> snapshot_;
    Job current_;
    bool busy_ = false;
    std::jthread thread_;  // last: starts after the fields above exist, stops first
};

ThumbnailLoader::ThumbnailLoader(Workspace& s, int width, QObject* parent)
    : QObject(parent), s_(s), width_(width)
{
    qRegisterMetaType<Result>();
    connect(this, &ThumbnailLoader::finished, this, &ThumbnailLoader::accept,
            Qt::QueuedConnection);

    // Several signals of one edit (pages, versions, revision) settle before the loader looks
    // again, so a snapshot is always taken of a finished state.
    refresh_.setSingleShot(true);
    refresh_.setInterval(0);
    // Thumbnails start a moment after the loader is made, so that the shown page, which the
    // window draws first, does not share the processor with them.
    settling_.setSingleShot(true);
    settling_.start(kStartDelayMilliseconds);
    connect(&settling_, &QTimer::timeout, this, &ThumbnailLoader::refresh);
    connect(&refresh_, &QTimer::timeout, this, &ThumbnailLoader::refresh);
    connect(&s, &Workspace::pageLooksChanged, &refresh_, qOverload<>(&QTimer::start));
    connect(&s, &Workspace::pagesChanged, &refresh_, qOverload<>(&QTimer::start));
    connect(&s, &Workspace::sessionChanged, this, [this] {
        // Nothing of the old document is rendered any more, and its copy is released.
        snapshotRevision_.reset();
        failedRevision_.reset();
        if (worker_)
            worker_->post({}, QByteArray());
    });
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Joins the render thread before the signal it emits goes away.
    worker_.reset();
}

ThumbnailLoader::Picture ThumbnailLoader::picture(int index) const
{
    if (index < 0 || index >= s_.count())
        return {};
    const DocumentPage& page = *s_.session().pages()[size_t(index)];
    const std::optional<ThumbnailStore::Cached> cached = s_.thumbnails().cached(page.id(), width_);
    if (!cached)
        return {};
    return {cached->image, cached->version == page.version()};
}

void ThumbnailLoader::want(std::vector<int> indices)
{
    wanted_ = std::move(indices);
    refresh();
}

bool ThumbnailLoader::idle() const
{
    return !worker_ || worker_->idle();
}

void ThumbnailLoader::refresh()
{
    if (settling_.isActive())
        return;
    const auto& pages = s_.session().pages();
    std::deque<Worker::Job> jobs;
    std::vector<int> indices;
    for (int index : wanted_) {
        if (index < 0 || index >= int(pages.size()))
            continue;
        const DocumentPage& page = *pages[size_t(index)];
        const std::optional<ThumbnailStore::Cached> cached = s_.thumbnails().cached(page.id(), width_);
        if (cached && cached->version == page.version())
            continue;
        jobs.push_back({index, page.id(), page.version(), width_});
        indices.push_back(index);
    }
    if (jobs.empty()) {
        if (worker_)
            worker_->post({}, std::nullopt);
        return;
    }

    std::optional<QByteArray> snapshot;
    const QUuid revision = s_.revision();
    if (failedRevision_ == revision) {
        renderHere(indices);
        return;
    }
    if (snapshotRevision_ != revision) {
        std::optional<QByteArray> bytes = s_.document()->dataRepresentation();
        if (!bytes || bytes->isEmpty()) {
            failedRevision_ = revision;
            renderHere(indices);
            return;
        }
        snapshot = std::move(bytes);
        snapshotRevision_ = revision;
        ++snapshots_;
    }
    if (!worker_)
        worker_ = std::make_unique<Worker>(*this);
    worker_->post(std::move(jobs), std::move(snapshot));
}

void ThumbnailLoader::renderHere(const std::vector<int>& indices)
{
    for (int index : indices) {
        s_.thumb(index, width_);
        emit arrived(index);
    }
}

void ThumbnailLoader::accept(const Result& result)
{
    rendered_.push_back(result.index);
    if (result.width != width_ || result.image.isNull())
        return;
    const auto& pages = s_.session().pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        const DocumentPage& page = *pages[i];
        if (page.id() != result.pageId)
            continue;
        if (page.version() != result.version)
            return;
        s_.thumbnails().insert(page.id(), page.version(), width_, result.image);
        emit arrived(int(i));
        return;
    }
}

}  // namespace quor
