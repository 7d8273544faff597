// ThumbnailLoader: page thumbnails of one width rendered on a background thread, for a list
// that shows only some of the pages at a time.
//
// The list says which pages it shows (want); the loader queues the pages that have no image of
// their current version in the workspace's thumbnail store and drops every queued page the
// list no longer shows, so a page scrolled away is never rendered late for nothing (a page
// already being rendered is finished and cached). Finished images go into the thumbnail store
// (and so share its cost limit) and are announced with arrived(index).
//
// The renderer works on its own engine document, built on its thread from the bytes of the
// open document; the bytes are taken on the UI thread, only when something has to be rendered
// and at most once per revision of the document (a revision names one state of the pages).
// Results come back to the UI thread by a queued signal and are kept only when the page (by
// id) still has the version it was rendered for; anything else is discarded. When the bytes
// cannot be taken, the wanted pages are rendered on the UI thread through the store instead.
//
// Ownership: made by a list view with the Workspace, which must outlive it; the destructor
// stops and joins the render thread. Threading: every public call on the UI thread. Nothing
// throws.
#pragma once

#include <QImage>
#include <QObject>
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
        int width = 0;
        int index = 0;  // the page's index in the document it was rendered from
        QImage image;
    };

    ThumbnailLoader(Workspace& s, int width, QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    int width() const { return width_; }

    // The stored image of the page at index, and whether it shows the page's current version
    // (a stale one may be shown until the new one arrives). A null image when there is none.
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

    Workspace& s_;
    const int width_;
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
