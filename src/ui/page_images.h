// PageImages: the canvas's page images. The shown page is taken from a small cache keyed by
// (page id, version, scale, ratio), or rendered at once on the UI thread when missing, so a
// repaint for hover, selection or search hits never renders again. Right after, the next and
// the previous page are asked of the PagePrefetcher at the scale the canvas would show them
// at; their images are kept only when they still match what is wanted when they arrive.
//
// The prefetcher needs the document's bytes; serialising a long document costs a noticeable
// moment on the UI thread, so it is done at most once per document revision and only once
// the window has been idle for a short while (no further requests, edits or page turns).
//
// Memory: at most kEntries images and kByteLimit bytes; the shown page's image is never
// evicted. Ownership: the canvas owns one; it reads the Workspace, which must outlive it.
// Threading: UI thread (the prefetcher renders on its own thread). Nothing throws.
#pragma once

#include "ui/page_prefetcher.h"
#include "ui/paper_surface.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <list>

namespace quor {

class Workspace;

class PageImages : public QObject, public PageImageSource {
    Q_OBJECT

public:
    static constexpr int kEntries = 5;
    static constexpr qint64 kByteLimit = 256LL * 1024 * 1024;
    static constexpr int kIdleMilliseconds = 250;

    explicit PageImages(Workspace& workspace, QObject* parent = nullptr);

    // How the canvas scales a page other than the shown one (its fit or the zoom); without
    // one, neighbours are drawn at the shown page's scale.
    void setScaleForPage(std::function<qreal(const PDFPage&)> scaleFor);

    QImage pageImage(const PaperPresentation& presentation, qreal ratio) override;

    // Starts drawing the page of the first snapshot on the worker before the window paints
    // it, so that drawing overlaps the window's start; until it arrives the surface shows the
    // blank page. Done once, and only when handing the document over is cheap: a document
    // just read from its file and not changed (the worker reads the file), or a short one.
    void warmUp(const PaperPresentation& presentation, qreal ratio);
    // Earlier still, before the canvas knows its size: hands the document over on the same
    // terms and has the worker load what the shown page's drawing needs (its fonts), so that
    // warmUp's drawing starts from a page that is ready.
    void prepare();

    // Diagnostics: images rendered on the UI thread, images taken from the prefetcher, cached
    // entries, document snapshots handed to the prefetcher.
    int uiRenders() const { return uiRenders_; }
    int prefetched() const { return prefetched_; }
    int count() const { return int(entries_.size()); }
    int snapshots() const { return snapshots_; }
    bool cached(const PageKey& key) const;

signals:
    // A neighbouring page's image is ready.
    void prefetchedImage();
    // The shown page's image, drawn ahead by warmUp, is ready.
    void shownImage();

private:
    struct Entry {
        PageKey key;
        QImage image;
    };
    static qint64 bytes(const QImage& image) { return image.sizeInBytes(); }

    PageKey keyFor(int index, const PDFPage& page, qreal scale, qreal ratio) const;
    void insert(const PageKey& key, const QImage& image);
    void evict();
    void prefetch();
    void arrived(const PageKey& key, const QImage& image);
    bool handDocumentOver();

    Workspace& workspace_;
    std::function<qreal(const PDFPage&)> scaleFor_;
    std::list<Entry> entries_;  // most recently used first
    PageKey shown_;
    int shownIndex_ = -1;
    std::vector<PageKey> wanted_;
    PagePrefetcher prefetcher_;
    QTimer idle_;
    bool warmed_ = false;
    std::optional<PageKey> warming_;
    int uiRenders_ = 0;
    int prefetched_ = 0;
    int snapshots_ = 0;
};

}  // namespace quor
