#include "ui/thumbnail_loader.h"

#include "canvas/thumbnail_store.h"
#include "engine/pdf_page.h"
#include "model/document_page.h"
#include "ui/worker_document.h"
#include "workspace/workspace.h"

#include <condition_variable>
#include <cmath>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>

namespace quor {

// The render thread. Jobs and document sources are handed over under the mutex; the engine
// document lives only on the thread (opened there, dropped there).
class ThumbnailLoader::Worker {
public:
    struct Job {
        int index = 0;
        QUuid pageId;
        QUuid version;
        QSizeF target;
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

    // Replaces the queue. A new source, when given, is taken up before the next job.
    void post(std::deque<Job> jobs, std::optional<DocumentSource> source)
    {
        {
            std::lock_guard lock(mutex_);
            // The page being rendered is not queued again, unless it is rendered from a
            // document that is about to be replaced.
            if (busy_ && !source) {
                std::erase_if(jobs, [this](const Job& job) {
                    return job.pageId == current_.pageId && job.version == current_.version &&
                           job.target == current_.target;
                });
            }
            queue_ = std::move(jobs);
            if (source)
                source_ = std::move(source);
        }
        wake_.notify_all();
    }

    // Empties the queue and drops the document copy.
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            queue_.clear();
            release_ = true;
        }
        wake_.notify_all();
    }

    bool idle() const
    {
        std::lock_guard lock(mutex_);
        return queue_.empty() && !busy_ && !source_ && !release_;
    }

private:
    void run(std::stop_token stop)
    {
        WorkerDocument document;
        while (!stop.stop_requested()) {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop,
                            [this] { return !queue_.empty() || source_ || release_; }))
                break;
            if (release_ || source_) {
                std::optional<DocumentSource> source = std::move(source_);
                source_.reset();
                release_ = false;
                busy_ = true;
                lock.unlock();
                if (source)
                    document.open(std::move(*source));
                else
                    document.release();
                lock.lock();
                busy_ = false;
                continue;
            }
            const Job job = queue_.front();
            queue_.pop_front();
            current_ = job;
            busy_ = true;
            lock.unlock();

            Result result{job.pageId, job.version, job.target, job.index, QImage()};
            if (const std::shared_ptr<PDFPage> page = document.page(job.index))
                result.image = page->thumbnail(job.target);
            emit owner_.finished(result);

            lock.lock();
            busy_ = false;
        }
    }

    ThumbnailLoader& owner_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> queue_;
    std::optional<DocumentSource> source_;
    bool release_ = false;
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
            worker_->release();
    });
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Joins the render thread before the signal it emits goes away.
    worker_.reset();
}

QSizeF ThumbnailLoader::target() const
{
    const QSizeF largest = ThumbnailStore::pixelSize(width_);
    return box_.isEmpty() ? largest : QSizeF(box_).boundedTo(largest);
}

void ThumbnailLoader::setPixelBox(QSize box)
{
    if (box == box_)
        return;
    box_ = box;
    refresh_.start();
}

bool ThumbnailLoader::fits(const QImage& image) const
{
    // A page fitted into the box fills it in one direction (the engine rounds up, hence the
    // pixel of slack) and stays inside it in the other.
    const QSizeF box = target();
    const qreal w = image.width(), h = image.height();
    return w <= box.width() + 1 && h <= box.height() + 1 &&
           (std::abs(w - box.width()) <= 1 || std::abs(h - box.height()) <= 1);
}

ThumbnailLoader::Picture ThumbnailLoader::picture(int index) const
{
    if (index < 0 || index >= s_.count())
        return {};
    const DocumentPage& page = *s_.session().pages()[size_t(index)];
    const std::optional<ThumbnailStore::Cached> cached = s_.thumbnails().cached(page.id(), width_);
    if (!cached)
        return {};
    return {cached->image, cached->version == page.version() && fits(cached->image)};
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
    const QSizeF target = this->target();
    std::deque<Worker::Job> jobs;
    std::vector<int> indices;
    for (int index : wanted_) {
        if (index < 0 || index >= int(pages.size()))
            continue;
        if (picture(index).current)
            continue;
        const DocumentPage& page = *pages[size_t(index)];
        jobs.push_back({index, page.id(), page.version(), target});
        indices.push_back(index);
    }
    if (jobs.empty()) {
        if (worker_)
            worker_->post({}, std::nullopt);
        return;
    }

    std::optional<DocumentSource> source;
    const QUuid revision = s_.revision();
    if (failedRevision_ == revision) {
        renderHere(indices);
        return;
    }
    if (snapshotRevision_ != revision) {
        source = DocumentSource::of(s_);
        if (!source) {
            failedRevision_ = revision;
            renderHere(indices);
            return;
        }
        snapshotRevision_ = revision;
        ++snapshots_;
    }
    if (!worker_)
        worker_ = std::make_unique<Worker>(*this);
    worker_->post(std::move(jobs), std::move(source));
}

void ThumbnailLoader::renderHere(const std::vector<int>& indices)
{
    const QSizeF target = this->target();
    for (int index : indices) {
        const DocumentPage& page = *s_.session().pages()[size_t(index)];
        const QImage image = page.pdf() ? page.pdf()->thumbnail(target) : QImage();
        if (image.isNull())
            continue;
        s_.thumbnails().insert(page.id(), page.version(), width_, image);
        emit arrived(index);
    }
}

void ThumbnailLoader::accept(const Result& result)
{
    rendered_.push_back(result.index);
    if (result.target != target() || result.image.isNull())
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
