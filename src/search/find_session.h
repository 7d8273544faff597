// FindSession: the full-text search of the open document.
//
// Holds the query, scans the document page by page on the UI thread and publishes the hits of
// each page as soon as that page is scanned, keeps the list of hits with a snippet each, the
// range of hits of every page, and which hit is current. Matching ignores case and character
// width (see text_folding.h); matches on a page never overlap.
//
// Scheduling: search() restarts a single-shot 0.17 s wait (none after setTypingWait(false));
// only when it runs out does a scan begin, one page per event-loop turn (a zero-interval timer), so fast typing scans once and
// the window redraws between pages. At most one scan exists; search() and close() cancel it
// and a cancelled scan publishes nothing more. Both timers are children of the session, so a
// scan never outlives (or keeps alive) its session. The scan holds the document it was given
// until it ends or is cancelled.
//
// Observation: one change signal per observed property, emitted only when the value changes,
// except hitsChanged, which clearing the results always emits. Observers may call back into
// the session (even close() or search()) from any signal or from onFirst.
// Threading: UI thread only. Never throws.
#pragma once

#include "search/hit.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quor {

class PDFDocument;

class FindSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(int hitIndex READ hitIndex NOTIFY hitIndexChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(bool showFind READ showFind NOTIFY showFindChanged)
    Q_PROPERTY(int focusFind READ focusFind NOTIFY focusFindChanged)

public:
    static constexpr int waitMilliseconds = 170;

    explicit FindSession(QObject* parent = nullptr);
    ~FindSession() override;

    // Every match: pages in ascending order, matches of a page in text order.
    const std::vector<Hit>& hits() const { return hits_; }
    // Index of the current hit in hits(); -1 when there is none.
    int hitIndex() const { return hitIndex_; }
    // The query as typed (not trimmed).
    const QString& query() const { return query_; }
    // A scan is waiting or scanning pages.
    bool searching() const { return searching_; }
    // The search panel is open.
    bool showFind() const { return showFind_; }
    // Raised by one on every open(); the panel focuses its field when it changes.
    int focusFind() const { return focusFind_; }
    // Page index -> the hits of that page in hits(); pages without hits have no entry.
    const std::map<int, HitRange>& ranges() const { return ranges_; }
    // A search task exists (waiting or scanning).
    bool hasTask() const { return task_ != nullptr; }

    // Whether search() waits for typing to pause before it scans (the default). A caller whose
    // query is complete, like the command line, turns the wait off so the scan starts at once.
    void setTypingWait(bool wait);

    // Opens the search and asks the panel to focus its field (also when already open).
    void open();
    // Cancels the scan, closes the search, empties the query and the results.
    void close();
    // Starts a new search for text in document (see the header comment). When preserving is
    // given, the hit with that ID becomes current as soon as it is published (if no hit is
    // current yet). onFirst is called once, when the first hits of this search are published.
    // A null document sets the query and clears the results but starts nothing.
    void search(const QString& text, std::shared_ptr<PDFDocument> document,
                std::optional<Hit::ID> preserving = std::nullopt,
                std::function<void()> onFirst = {});
    // Searches the query again after the page order changed, keeping the current hit current.
    void reindex(std::shared_ptr<PDFDocument> document);
    // Makes hit i current, wrapping around both ends; with no current hit a negative i starts
    // from the last hit. Answers the current hit, or nullopt (and changes nothing) when there
    // are no hits.
    std::optional<Hit> select(int i);
    // The hits of the page at pageIndex; empty when it has none.
    std::vector<Hit> matches(int pageIndex) const;

    // Pages scanned by this session since it was made (diagnostics and tests).
    qint64 scannedPageCount() const { return scannedPages_; }

signals:
    void hitsChanged();
    void hitIndexChanged();
    void queryChanged();
    void searchingChanged();
    void showFindChanged();
    void focusFindChanged();
    void rangesChanged();

private:
    struct Task;

    void cancelTask();
    void clearResults();
    void beginScan();
    void scanStep();
    void finishScan();
    bool isCurrent(quint64 generation) const;
    std::vector<Hit> scanPage(Task& task, int pageIndex);
    void publish(int pageIndex, std::vector<Hit> pageHits, quint64 generation);

    void setHitIndex(int index);
    void setQuery(const QString& query);
    void setSearching(bool searching);
    void setShowFind(bool show);

    std::vector<Hit> hits_;
    int hitIndex_ = -1;
    QString query_;
    bool searching_ = false;
    bool showFind_ = false;
    int focusFind_ = 0;
    std::map<int, HitRange> ranges_;

    std::unique_ptr<Task> task_;
    quint64 generation_ = 0;
    QTimer wait_;
    QTimer step_;
    qint64 scannedPages_ = 0;
};

}  // namespace quor
