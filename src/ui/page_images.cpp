/*
 * Serves the page the canvas shows from a recency list of images and keeps the neighbours coming
 * from the worker. pageImage records the shown key, then finds, awaits or renders its image, and a
 * changed key leads to prefetch, which fills wanted_ and sends the requests. arrived matches each
 * result against warming_ and wanted_ before storing it. When the prefetcher holds another
 * revision, the idle timer takes a snapshot and asks again.
 */
#include "ui/page_images.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "model/document_page.h"
#include "model/document_session.h"
#include "ui/page_image.h"
#include "workspace/workspace.h"


#include <algorithm>

namespace quor {

PageImages::PageImages(Workspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace)
{
    idle_.setSingleShot(true);
    idle_.setInterval(kIdleMilliseconds);
    connect(&idle_, &QTimer::timeout, this, [this] {
        const auto& document = workspace_.document();
        if (!document || shownIndex_ < 0)
            return;
        const QUuid revision = workspace_.revision();
        // The revision may have been handed over since the timer was started; then only the
        // requests are left to send.
        if (prefetcher_.revision() == revision)
            return prefetch();
        if (std::optional<DocumentSource> source = DocumentSource::serialised(workspace_)) {
            prefetcher_.setDocument(std::move(*source));
            ++snapshots_;
            prefetch();
        }
    });
    connect(&prefetcher_, &PagePrefetcher::rendered, this, &PageImages::arrived);
    // An edit elsewhere or a new document changes what the neighbours look like.
    connect(&workspace_, &Workspace::revisionChanged, this, [this] {
        if (shownIndex_ >= 0)
            prefetch();
    });
}

void PageImages::setScaleForPage(std::function<qreal(const PDFPage&)> scaleFor)
{
    scaleFor_ = std::move(scaleFor);
}

bool PageImages::cached(const PageKey& key) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.key == key; });
}

bool PageImages::handDocumentOver()
{
    // Tries the cheapest way first: already held, then the unchanged file, then bytes serialised
    // here. A document of 16 pages is still serialised; one of 17 returns false and is left to the
    // idle timer.
    const QUuid revision = workspace_.revision();
    if (prefetcher_.revision() == revision)
        return true;
    if (std::optional<DocumentSource> file = DocumentSource::openedFile(workspace_)) {
        prefetcher_.setDocument(std::move(*file));
        return true;
    }
    constexpr int kShortDocument = 16;
    if (workspace_.count() > kShortDocument)
        return false;
    std::optional<DocumentSource> bytes = DocumentSource::serialised(workspace_);
    if (!bytes)
        return false;
    prefetcher_.setDocument(std::move(*bytes));
    ++snapshots_;
    return true;
}

void PageImages::warmUp(const PaperPresentation& p, qreal ratio)
{
    if (warmed_ || !p.page)
        return;
    warmed_ = true;
    PageKey key = keyFor(p.index, *p.page, p.scale, ratio);
    // pageImage replaces the version in the same way, so its key will equal this one when the
    // surface asks for the page.
    key.version = p.version;
    if (key.id.isNull() || cached(key) || !handDocumentOver())
        return;
    warming_ = key;
    wanted_ = {key};
    prefetcher_.request({{key, p.index, workspace_.revision()}});
}

void PageImages::prepare()
{
    const int index = workspace_.pageIndex();
    if (warmed_ || index < 0 || index >= workspace_.count() || !handDocumentOver())
        return;
    prefetcher_.prepare(index, workspace_.revision());
}

PageKey PageImages::keyFor(int index, const PDFPage& page, qreal scale, qreal ratio) const
{
    const auto& pages = workspace_.session().pages();
    // The page object must be the one the session holds at this index; otherwise the ids stay null
    // and pageImage draws the image without caching it.
    if (index >= 0 && index < int(pages.size()) && pages[size_t(index)]->pdf().get() == &page)
        return {pages[size_t(index)]->id(), pages[size_t(index)]->version(), scale, ratio};
    return {QUuid(), QUuid(), scale, ratio};
}

QImage PageImages::pageImage(const PaperPresentation& p, qreal ratio)
{
    if (!p.page)
        return QImage();
    PageKey key = keyFor(p.index, *p.page, p.scale, ratio);
    key.version = p.version;
    // Compared before shown_ is overwritten: a plain repaint asks for nothing new, while a zoom
    // changes the scale and so requests the neighbours again.
    const bool newShown = !(key == shown_) || shownIndex_ != p.index;
    shown_ = key;
    shownIndex_ = p.index;

    QImage image;
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& e) { return e.key == key; });
    if (found != entries_.end()) {
        entries_.splice(entries_.begin(), entries_, found);
        image = entries_.front().image;
    } else if (warming_ && *warming_ == key) {
        // Leaves before prefetch, whose request would replace the worker's queue and could drop
        // this very page.
        return QImage();  // on its way from the worker
    } else {
        warming_.reset();
        image = renderPageImage(*p.page, p.scale, ratio);
        ++uiRenders_;
        if (!image.isNull() && !key.id.isNull())
            insert(key, image);
    }
    if (newShown)
        prefetch();
    return image;
}

void PageImages::insert(const PageKey& key, const QImage& image)
{
    entries_.push_front({key, image});
    evict();
}

void PageImages::evict()
{
    // Walks from the back. Five images of 60 MiB total 300 MiB, so the oldest goes and the walk
    // stops at 240. A shown image above the limit by itself stays.
    qint64 total = 0;
    for (const Entry& e : entries_)
        total += bytes(e.image);
    // Oldest first, never the shown page.
    for (auto it = entries_.end(); it != entries_.begin();) {
        --it;
        if (int(entries_.size()) <= kEntries && total <= kByteLimit)
            break;
        if (it->key == shown_)
            continue;
        total -= bytes(it->image);
        // erase returns the entry behind the removed one, so the next step back lands on the one
        // before it.
        it = entries_.erase(it);
    }
}

void PageImages::prefetch()
{
    wanted_.clear();
    std::vector<PrefetchRequest> requests;
    const auto& pages = workspace_.session().pages();
    const QUuid revision = workspace_.revision();
    // Next first: reading forward is the common direction.
    for (int index : {shownIndex_ + 1, shownIndex_ - 1}) {
        if (index < 0 || index >= int(pages.size()))
            continue;
        const DocumentPage& page = *pages[size_t(index)];
        const qreal scale = scaleFor_ ? scaleFor_(*page.pdf()) : shown_.scale;
        const PageKey key{page.id(), page.version(), scale, shown_.ratio};
        if (!(scale > 0) || cached(key))
            continue;
        wanted_.push_back(key);
        requests.push_back({key, index, revision});
    }
    if (requests.empty() || prefetcher_.revision() != revision) {
        prefetcher_.request({});
        // Starting a running timer restarts it, so steady page turning keeps putting the snapshot
        // off.
        if (!requests.empty())
            idle_.start();  // snapshot the document once things are quiet
        return;
    }
    prefetcher_.request(std::move(requests));
}

void PageImages::arrived(const PageKey& key, const QImage& image)
{
    if (warming_ && *warming_ == key) {
        warming_.reset();
        insert(key, image);
        emit shownImage();
        // The neighbours follow once the window has shown this page.
        idle_.start();
        return;
    }
    // A result for a page no longer wanted is dropped, and one drawn meanwhile on the UI thread is
    // not stored twice.
    if (std::find(wanted_.begin(), wanted_.end(), key) == wanted_.end() || cached(key))
        return;
    ++prefetched_;
    // Right behind the shown page in the recency order: older images go first.
    entries_.insert(entries_.empty() ? entries_.end() : std::next(entries_.begin()), {key, image});
    evict();
    emit prefetchedImage();
}

}  // namespace quor
