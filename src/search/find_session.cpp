/*
 * Runs a search as a sequence of timer callbacks. search() cancels the previous run, resets the
 * results and creates a Task; wait_ then leads to beginScan(), and step_ calls scanStep() for one
 * page at a time until finishScan() drops the Task. Signals can re-enter the session, so
 * generation_ moves on with each cancellation and each new Task, and code that has emitted
 * compares it before relying on task_ again.
 */
#include "search/find_session.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "search/find_snippet.h"
#include "search/text_folding.h"

namespace quor {

// The one running search: what it looks for, where, and how far it got.
struct FindSession::Task {
    quint64 generation = 0;
    std::shared_ptr<PDFDocument> document;
    QString foldedQuery;
    std::optional<Hit::ID> keep;
    std::function<void()> onFirst;
    int pageCount = 0;
    int nextPage = 0;
};

FindSession::FindSession(QObject* parent) : QObject(parent), wait_(this), step_(this)
{
    wait_.setSingleShot(true);
    wait_.setInterval(waitMilliseconds);
    connect(&wait_, &QTimer::timeout, this, &FindSession::beginScan);
    step_.setInterval(0);
    connect(&step_, &QTimer::timeout, this, &FindSession::scanStep);
}

FindSession::~FindSession() = default;

void FindSession::setTypingWait(bool wait)
{
    // Even an interval of 0 goes through the timer, so the scan begins from the event loop and
    // never inside search().
    wait_.setInterval(wait ? waitMilliseconds : 0);
}

void FindSession::open()
{
    setShowFind(true);
    ++focusFind_;
    emit focusFindChanged();
}

void FindSession::close()
{
    cancelTask();
    setSearching(false);
    setShowFind(false);
    setQuery(QString());
    clearResults();
}

void FindSession::search(const QString& text, std::shared_ptr<PDFDocument> document,
                         std::optional<Hit::ID> preserving, std::function<void()> onFirst)
{
    cancelTask();
    // Taken after cancelTask() has raised the counter. A nested search() or close() from the
    // signals below raises it again, which tells this call that it has been superseded.
    const quint64 generation = generation_;
    setQuery(text);
    clearResults();
    const QString trimmed = text.trimmed();
    // Without a document there is nothing to scan, so no search is said to run.
    const bool starts = !trimmed.isEmpty() && document;
    setSearching(starts);
    // An observer may have started another search or closed this one meanwhile.
    if (!starts || generation != generation_ || task_)
        return;

    auto task = std::make_unique<Task>();
    task->generation = ++generation_;
    task->document = std::move(document);
    task->foldedQuery = foldForSearch(trimmed);
    task->keep = std::move(preserving);
    task->onFirst = std::move(onFirst);
    task_ = std::move(task);
    wait_.start();
}

void FindSession::reindex(std::shared_ptr<PDFDocument> document)
{
    std::optional<Hit::ID> keep;
    // The ID is copied out before search() clears hits_. Without a current hit, keep stays empty
    // and no hit is selected again.
    if (hitIndex_ >= 0 && hitIndex_ < int(hits_.size()))
        keep = hits_[size_t(hitIndex_)].id;
    search(query_, std::move(document), std::move(keep), {});
}

std::optional<Hit> FindSession::select(int i)
{
    if (hits_.empty())
        return std::nullopt;
    const int n = int(hits_.size());
    // The double remainder brings negative values into range: with 5 hits, i = -1 gives (-1 + 5) %
    // 5 = 4, and i = 5 gives 0.
    const int index = (hitIndex_ == -1 && i < 0) ? n - 1 : ((i % n) + n) % n;
    // A copy, because an observer of hitIndexChanged may clear hits_ before the return.
    const Hit hit = hits_[size_t(index)];
    setHitIndex(index);
    return hit;
}

std::vector<Hit> FindSession::matches(int pageIndex) const
{
    const auto it = ranges_.find(pageIndex);
    if (it == ranges_.end())
        return {};
    return std::vector<Hit>(hits_.begin() + it->second.lower, hits_.begin() + it->second.upper);
}

void FindSession::cancelTask()
{
    // Raised even when no task exists, so a search() still emitting its first signals also notices
    // the cancellation.
    ++generation_;
    wait_.stop();
    step_.stop();
    task_.reset();
}

void FindSession::clearResults()
{
    hits_.clear();
    const bool hadRanges = !ranges_.empty();
    ranges_.clear();
    // Both containers are already empty when the first signal goes out, so observers never see
    // ranges that point into a cleared list. If one of them starts another search, the index is
    // left to that search.
    const quint64 generation = generation_;
    if (hadRanges)
        emit rangesChanged();
    emit hitsChanged();
    if (generation == generation_)
        setHitIndex(-1);
}

bool FindSession::isCurrent(quint64 generation) const
{
    return task_ && task_->generation == generation;
}

void FindSession::beginScan()
{
    if (!task_)
        return;
    // Read when the wait ends, not when search() was called, and then fixed for the whole scan.
    task_->pageCount = task_->document->pageCount();
    task_->nextPage = 0;
    if (task_->pageCount <= 0) {
        finishScan();
        return;
    }
    step_.start();
}

void FindSession::scanStep()
{
    if (!task_) {
        step_.stop();
        return;
    }
    // Copied because publish() may run an observer that destroys the Task.
    const quint64 generation = task_->generation;
    const int pageIndex = task_->nextPage++;
    std::vector<Hit> pageHits = scanPage(*task_, pageIndex);
    ++scannedPages_;
    if (!pageHits.empty()) {
        publish(pageIndex, std::move(pageHits), generation);
        if (!isCurrent(generation))
            return;  // cancelled by an observer
    }
    if (task_->nextPage >= task_->pageCount)
        finishScan();
}

void FindSession::finishScan()
{
    step_.stop();
    // The Task goes before the signal: an observer of searchingChanged may start a new search,
    // whose Task must not be dropped here.
    task_.reset();
    setSearching(false);
}

std::vector<Hit> FindSession::scanPage(Task& task, int pageIndex)
{
    std::vector<Hit> found;
    const std::shared_ptr<PDFPage> page = task.document->pageAt(pageIndex);
    if (!page)
        return found;
    const QString text = page->string();
    if (text.isEmpty())
        return found;
    const FoldedText folded(text);
    int from = 0;
    while (const auto match = folded.find(task.foldedQuery, from)) {
        // Advanced before the selection is checked, so a skipped match cannot be found again
        // forever. Continuing at the end of the match also rules out overlaps: "aa" in "aaaa" is
        // found at 0 and 2, not at 1.
        from = match->foldedEnd;
        const TextRange range = match->original;
        std::optional<PDFSelection> selection = page->selectionForRange(range.start, range.length);
        if (!selection || selection->isEmpty())
            continue;
        Hit hit;
        hit.id = Hit::ID{page, range.start};
        hit.index = pageIndex;
        hit.snippet = findSnippet(text, range);
        hit.selection = std::move(*selection);
        found.push_back(std::move(hit));
    }
    return found;
}

void FindSession::publish(int pageIndex, std::vector<Hit> pageHits, quint64 generation)
{
    const int first = int(hits_.size());
    for (Hit& hit : pageHits)
        hits_.push_back(std::move(hit));
    // Half-open: with 3 hits already listed, a page adding 2 gets [3, 5).
    ranges_[pageIndex] = HitRange{first, int(hits_.size())};

    int kept = -1;
    // Only the hits just added are compared, and only while nothing is current, so a hit selected
    // during the scan is not replaced by this lookup.
    if (task_->keep && hitIndex_ == -1) {
        for (int i = first; i < int(hits_.size()); ++i) {
            if (hits_[size_t(i)].id == *task_->keep) {
                kept = i;
                break;
            }
        }
    }
    // Pages without hits are never published, so first is 0 just for the first page that has some.
    // The callback is copied because the signals below may destroy the Task that holds it.
    std::function<void()> onFirst = first == 0 ? task_->onFirst : std::function<void()>();

    emit hitsChanged();
    if (!isCurrent(generation))
        return;
    emit rangesChanged();
    if (!isCurrent(generation))
        return;
    if (kept >= 0) {
        setHitIndex(kept);
        if (!isCurrent(generation))
            return;
    }
    if (onFirst)
        onFirst();
}

void FindSession::setHitIndex(int index)
{
    if (index == hitIndex_)
        return;
    hitIndex_ = index;
    emit hitIndexChanged();
}

void FindSession::setQuery(const QString& query)
{
    if (query == query_)
        return;
    query_ = query;
    emit queryChanged();
}

void FindSession::setSearching(bool searching)
{
    if (searching == searching_)
        return;
    searching_ = searching;
    emit searchingChanged();
}

void FindSession::setShowFind(bool show)
{
    if (show == showFind_)
        return;
    showFind_ = show;
    emit showFindChanged();
}

}  // namespace quor
