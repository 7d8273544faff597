// ThumbnailLoader: page thumbnails of one width rendered on a background thread, for a list
// that shows only some of the pages at a time.
//
// The list says which pages it shows (want); the loader queues the pages that have no image of
// their current version in the workspace's thumbnail store and drops every queued page the
// list no longer shows, so a page scrolled away is never rendered late for nothing (a page
// already being rendered is finished and cached). Finished images go into the thumbnail store
// under the loader's width (and so share its cost limit) and are announced with arrived(index).
//
// Images are fitted into the store's pixel size for the width, or, once the list gives one
// (setPixelBox), into the pixel box it draws them in (never larger than the store's size for
// the width, so an entry never costs more than the store charges for it): the list then
// paints them without scaling, and scaling never happens on the UI thread. An image made for
// another box is still returned by picture (not current) and stands in until the new arrives.
//
// The renderer works on its own copy of the document (WorkerDocument), read on its thread
// from the file the document was opened from while it is unchanged, else from the bytes of the
// open document, taken on the UI thread only when something has to be rendered and at most
// once per revision (a revision names one state of the pages).
// Results come back to the UI thread by a queued signal and are kept only when the page (by
// id) still has the version it was rendered for, at the box still asked for; anything else is
// discarded. When no copy can be had, the wanted pages are rendered on the UI thread instead.
//
// Ownership: made by a list view with the Workspace, which must outlive it; the destructor
// stops and joins the render thread. Threading: every public call on the UI thread. Nothing
// throws.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace quor {

class Workspace;

class ThumbnailLoader : public QObject {
    Q_OBJECT

public:
    // How long after it is made the loader starts rendering.
    static constexpr int kStartDelayMilliseconds = 150;

    // A finished render, handed from the render thread to the UI thread.
    struct Result {
        QUuid pageId;
        QUuid version;
        QSizeF target;  // the pixel box it was fitted into
        int index = 0;  // the page's index in the document it was rendered from
        QImage image;
    };

    ThumbnailLoader(Workspace& s, int width, QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    int width() const { return width_; }
    // The pixel box images are fitted into from now on (capped at the store's size for the
    // width); an empty box returns to the store's size.
    void setPixelBox(QSize box);
    // The pixel box images are fitted into.
    QSizeF target() const;

    // The stored image of the page at index, and whether it shows the page's current version
    // at the current target size (a stale one may be shown until the new one arrives). A null
    // image when there is none.
    struct Picture {
        QImage image;
        bool current = false;
    };
    Picture picture(int index) const;

    // The pages the list shows now, most wanted first. Replaces the previous wish: queued
    // pages outside it are dropped, pages in it without a current image are queued.
    void want(std::vector<int> indices);
    const std::vector<int>& wanted() const { return wanted_; }

    // Diagnostics for tests: the index of every page the render thread rendered, in the
    // order the results came back (kept or discarded); document snapshots taken.
    const std::vector<int>& renderedPages() const { return rendered_; }
    int snapshots() const { return snapshots_; }
    // Nothing is queued or being rendered.
    bool idle() const;

signals:
    // The page at index has a new image in the store.
    void arrived(int index);
    // Emitted on the render thread; delivered queued to accept().
    void finished(const quor::ThumbnailLoader::Result& result);

private:
    class Worker;

    void refresh();
    void accept(const Result& result);
    void renderHere(const std::vector<int>& indices);
    bool fits(const QImage& image) const;

    Workspace& s_;
    const int width_;
    QSize box_;
    std::vector<int> wanted_;
    std::optional<QUuid> snapshotRevision_;
    // The revision whose bytes could not be taken; its pages are rendered on the UI thread.
    std::optional<QUuid> failedRevision_;
    std::vector<int> rendered_;
    int snapshots_ = 0;
    QTimer refresh_;
    QTimer settling_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace quor

Q_DECLARE_METATYPE(quor::ThumbnailLoader::Result)
