/*
 * Serves page thumbnails from a cost-limited cache and renders one when no entry matches the
 * page's current version. Rendered images and those handed in from outside both enter through
 * insert, so they share one key and cost rule.
 */
#include "canvas/thumbnail_store.h"

#include "engine/pdf_page.h"
#include "model/document_page.h"

namespace quor {

namespace {

constexpr double kPixelsPerPoint = 2;
constexpr double kHeightPerWidth = 1.35;

}  // namespace

ThumbnailStore::ThumbnailStore() : cache_(costLimit) {}

QString ThumbnailStore::key(const QUuid& pageId, int width)
{
    return pageId.toString(QUuid::WithoutBraces).toUpper() + u'-' + QString::number(width);
}

qsizetype ThumbnailStore::cost(int width)
{
    // Widened before multiplying so large widths do not overflow int. Width 100 costs 240,000, so
    // 209 such entries fit; from width 1449 a single entry exceeds the limit and is not kept.
    return qsizetype(width) * qsizetype(width) * 24;
}

QImage ThumbnailStore::image(const DocumentPage& page, int width)
{
    if (width < 1 || !page.pdf())
        return QImage();
    const QString entryKey = key(page.id(), width);
    const QUuid version = page.version();
    if (const Entry* entry = cache_.object(entryKey); entry && entry->version == version)
        return entry->image;

    // The result is stored whatever it is, so an empty image is also reused until the version
    // changes or the entry is evicted.
    const QImage image = page.pdf()->thumbnail(pixelSize(width));
    insert(page.id(), version, width, image);
    return image;
}

std::optional<ThumbnailStore::Cached> ThumbnailStore::cached(const QUuid& pageId, int width)
{
    if (const Entry* entry = cache_.object(key(pageId, width)))
        return Cached{entry->version, entry->image};
    return std::nullopt;
}

// The cache takes ownership of the new Entry and deletes it on eviction or replacement.
void ThumbnailStore::insert(const QUuid& pageId, const QUuid& version, int width,
                            const QImage& image)
{
    // QCache::insert replaces an older entry under the key; an entry dearer than the whole
    // limit is dropped at once.
    cache_.insert(key(pageId, width), new Entry{version, image}, cost(width));
}

QSizeF ThumbnailStore::pixelSize(int width)
{
    return QSizeF(kPixelsPerPoint * width, kPixelsPerPoint * width * kHeightPerWidth);
}

}  // namespace quor
