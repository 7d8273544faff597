// PagePrefetcher: renders page images on a worker thread so that turning to a neighbouring
// page finds its image ready.
//
// Engine documents belong to the thread that made them, so the worker reads its own copy of
// the document (WorkerDocument) from the source the UI thread hands over (setDocument), and
// renders pages of that copy by index. Every request names the revision of the bytes its index refers to; a
// request for another revision than the worker holds is dropped. request() replaces the whole
// list of wanted pages: a page no longer wanted (scrolled away) is never started. Results come
// back on the UI thread through rendered(); the receiver decides whether it still wants them.
//
// Ownership: the prefetcher owns the worker thread; its destructor stops the worker after the
// page being drawn, if any, and waits for it. The worker's document lives and dies on the
// worker. Threading: all members are called on the UI thread; rendered() is emitted there.
// Nothing throws.
#pragma once

#include "ui/worker_document.h"

#include <QImage>
#include <QObject>
#include <QUuid>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quor {

struct PageKey {
    QUuid id;       // the DocumentPage id
    QUuid version;  // its version
    qreal scale = 0;
    qreal ratio = 0;
    bool operator==(const PageKey&) const = default;
};

struct PrefetchRequest {
    PageKey key;
    int index = 0;    // the page's index in the document of revision
    QUuid revision;   // the revision of the bytes the index refers to
};

class PagePrefetcher : public QObject {
    Q_OBJECT

public:
    explicit PagePrefetcher(QObject* parent = nullptr);
    ~PagePrefetcher() override;

    // The document later requests refer to: its revision's bytes, or a file that holds
    // exactly that revision (a document just opened and not changed).
    void setDocument(DocumentSource source);
    // The revision last handed over, if any.
    const std::optional<QUuid>& revision() const { return revision_; }
    // Replaces the pages wanted, in the order they should be drawn.
    void request(std::vector<PrefetchRequest> wanted);
    // Gets the page at index of revision ready for drawing (its fonts loaded) before any
    // request for it, while the scale it will be drawn at is not known yet. Requests go first.
    void prepare(int index, const QUuid& revision);

signals:
    void rendered(const quor::PageKey& key, const QImage& image);

private:
    void work(std::stop_token stop);

    std::optional<QUuid> revision_;

    // Shared with the worker, guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<DocumentSource> pending_;
    std::deque<PrefetchRequest> queue_;
    std::optional<std::pair<int, QUuid>> preparing_;  // page index, revision

    std::jthread worker_;  // last: started after everything it uses exists
};

}  // namespace quor
