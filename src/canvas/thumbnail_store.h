// ThumbnailStore: page thumbnails rendered on demand and kept in a memory-bounded cache.
//
// An entry is keyed by the page's constant id and the requested width; it is reused only
// while the page's version is the one it was rendered from, and rendered again (replacing
// the entry) after the page changed. The cache may evict entries whenever its total cost
// (width x width x 24 per entry) would pass 50,331,648; the store evicts nothing itself.
// Images are drawn of the displayed crop box, fitted into 2w x 2.7w pixels (two pixels per
// point, for a display width of w points).
//
// Ownership: the workspace owns one store per open document and replaces it with a fresh one
// when the document is replaced. Threading: UI thread only (images rendered on another thread
// are handed in through insert on the UI thread). Never throws.
#pragma once

#include <QCache>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

namespace quor {

class DocumentPage;

class ThumbnailStore {
public:
    static constexpr qsizetype costLimit = 48 * 1'048'576;

    ThumbnailStore();
    ThumbnailStore(const ThumbnailStore&) = delete;
    ThumbnailStore& operator=(const ThumbnailStore&) = delete;

    // The thumbnail of page for a display width of width points; an empty image for a width
    // below 1 or a page the engine cannot draw.
    QImage image(const DocumentPage& page, int width);

    // The entry cached for the page at width, whatever version it was rendered from; nullopt
    // when there is none. Callers compare the version with the page's current one.
    struct Cached {
        QUuid version;
        QImage image;
    };
    std::optional<Cached> cached(const QUuid& pageId, int width);
    // Stores an image rendered elsewhere (a background renderer) for the page's version,
    // replacing any older entry of the page at that width.
    void insert(const QUuid& pageId, const QUuid& version, int width, const QImage& image);
    // The pixel size an image of width points is fitted into.
    static QSizeF pixelSize(int width);

    // Number of cached entries (diagnostics and tests).
    qsizetype count() const { return cache_.count(); }

    // The cache key: the id in upper-case hyphenated form, a hyphen, the width in decimal.
    static QString key(const QUuid& pageId, int width);
    static qsizetype cost(int width);

private:
    struct Entry {
        QUuid version;
        QImage image;
    };
    QCache<QString, Entry> cache_;
};

}  // namespace quor
