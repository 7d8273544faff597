// Workspace state: construction, the setters of observed properties, derived properties and
// the notice line.
#include "workspace/workspace.h"

#include "engine/pdf_document.h"
#include "io/paper_error.h"
#include "signing/ink_palette.h"
#include "workspace/workspace_resources.h"

#include <QFileInfo>

#include <algorithm>

namespace quor {

namespace {

// Stores value and tells whether it changed.
template <typename T>
bool store(T& field, const T& value)
{
    // Equal values leave the field alone and return false, which is how the setters below stay
    // silent when nothing changes.
    if (field == value)
        return false;
    field = value;
    return true;
}

bool samePoint(const QPointF& a, const QPointF& b)
{
    // QPointF's own == is a fuzzy comparison; comparing exactly lets even a tiny pan step count as
    // a change.
    return a.x() == b.x() && a.y() == b.y();
}

}  // namespace

Workspace::Workspace(DesktopServices& desktop, std::shared_ptr<DocumentSession> session,
                     QObject* parent)
    : QObject(parent), desktop_(desktop), thumbnails_(std::make_unique<ThumbnailStore>())
{
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may be off by 5%
    noticeTimer_.setInterval(noticeMilliseconds);
    // Clearing goes through the setter, so observers get messageChanged when the notice expires.
    connect(&noticeTimer_, &QTimer::timeout, this, [this] { setMessage(std::nullopt); });
    // Comes first because isSample() and count() read the installed session.
    setSession(std::move(session));
    if (isSample() && count() > 1)
        pageIndex_ = 1;  // the sample opens on its second page; pan stays where it is
}

Workspace::Workspace(DesktopServices& desktop, QObject* parent)
    : Workspace(desktop, sampleSession(), parent)
{
    // The delegated constructor has finished, so the timer is ready for notify(). A blank session
    // from sampleSession() is not the sample, which is how a failed load is noticed here.
    if (!isSample())
        notify(localized("无法加载内置示例，请打开自己的 PDF。"));
}

Workspace::Workspace(DesktopServices& desktop, std::shared_ptr<PDFDocument> document,
                     const QString& path, QObject* parent)
    : Workspace(desktop, prepare(std::move(document), path), parent)
{
}

Workspace::~Workspace() = default;

std::shared_ptr<DocumentSession> Workspace::sampleSession()
{
    const QString path = sample();
    try {
        if (std::shared_ptr<PDFDocument> document = PDFDocument::fromFile(path))
            return prepare(std::move(document), path);
    } catch (const std::exception&) {
        // Falls through to the blank session; the constructor tells the user.
    }
    return std::make_shared<DocumentSession>();
}

std::optional<QString> Workspace::report()
{
    return WorkspaceResources::report();
}

QString Workspace::sample()
{
    return WorkspaceResources::sample();
}

void Workspace::setSession(std::shared_ptr<DocumentSession> session)
{
    if (!session || session == session_)
        return;
    // The old session may live on through other owners, so its signals and its history's must stop
    // reaching this object. This has to precede the replacement, since the history is reached
    // through session_.
    if (session_) {
        disconnect(session_.get(), nullptr, this, nullptr);
        disconnect(&session_->history(), nullptr, this, nullptr);
    }
    session_ = std::move(session);
    // Wired before it is announced, so a change made by an observer during the announcement is
    // forwarded too.
    wireSession();
    announceSession();
}

void Workspace::announceSession()
{
    emit sessionChanged();
    emit pagesChanged();
    emit marksChanged();
    emit revisionChanged();
    emit exportedRevisionChanged();
    emit dirtyChanged();
    emit canUndoChanged();
    emit canRedoChanged();
    // Forgetting the shown page makes checkShownPage() emit currentPageChanged for a session with
    // pages, even if id and version match the last ones seen.
    shownPage_ = {};
    checkShownPage();
}

void Workspace::wireSession()
{
    DocumentSession* s = session_.get();
    EditHistory* h = &s->history();
    connect(s, &DocumentSession::pagesChanged, this, &Workspace::pagesChanged);
    connect(s, &DocumentSession::marksChanged, this, &Workspace::marksChanged);
    connect(h, &EditHistory::revisionChanged, this, &Workspace::revisionChanged);
    connect(h, &EditHistory::dirtyChanged, this, &Workspace::dirtyChanged);
    connect(h, &EditHistory::canUndoChanged, this, &Workspace::canUndoChanged);
    connect(h, &EditHistory::canRedoChanged, this, &Workspace::canRedoChanged);
    connect(h, &EditHistory::exportedRevisionChanged, this, &Workspace::exportedRevisionChanged);
    // Connected after the plain forwarding above, and Qt calls slots in connection order, so
    // observers hear pagesChanged before a currentPageChanged it causes. With this as context,
    // setSession()'s disconnect removes the lambda as well.
    connect(s, &DocumentSession::pagesChanged, this, [this] {
        wirePages();
        checkShownPage();
    });
    // This connection runs from the workspace to itself and survives a change of session;
    // UniqueConnection keeps a second wireSession() from doubling it.
    connect(this, &Workspace::pageIndexChanged, this, &Workspace::checkShownPage,
            Qt::UniqueConnection);
    wirePages();
}

void Workspace::wirePages()
{
    // Pages that stay in the list would otherwise be connected again on each pagesChanged and
    // report one version change several times.
    for (const auto& c : pageConnections_)
        disconnect(c);
    pageConnections_.clear();
    for (const auto& page : session_->pages()) {
        DocumentPage* p = page.get();
        // The raw pointer is good for as long as the slot can run, since Qt drops the connection
        // when the page is destroyed.
        pageConnections_.push_back(connect(p, &DocumentPage::versionChanged, this, [this, p] {
            emit pageLooksChanged(p->id());
            checkShownPage();
        }));
    }
}

void Workspace::checkShownPage()
{
    const auto& pages = session_->pages();
    if (pages.empty())
        return;
    const auto& page = pages[size_t(std::clamp(pageIndex_, 0, int(pages.size()) - 1))];
    // Id and version decide, not the index: the same unchanged page found at index 1 instead of 2
    // emits nothing.
    if (page->id() == shownPage_ && page->version() == shownVersion_)
        return;
    // Recorded before emitting, so a slot that leads back here finds the page already known and
    // does not emit again.
    shownPage_ = page->id();
    shownVersion_ = page->version();
    emit currentPageChanged();
}

// --- Setters -----------------------------------------------------------------------------

void Workspace::setDark(bool dark)
{
    if (store(dark_, dark))
        emit darkChanged();
}

void Workspace::setMode(Mode mode)
{
    if (store(mode_, mode))
        emit modeChanged();
}

void Workspace::setSidebar(bool shown)
{
    if (store(sidebar_, shown))
        emit sidebarChanged();
}

void Workspace::setOutline(bool shown)
{
    if (store(outline_, shown))
        emit outlineChanged();
}

void Workspace::setInspector(bool shown)
{
    if (store(inspector_, shown))
        emit inspectorChanged();
}

void Workspace::setShowingReview(bool showing)
{
    if (store(showingReview_, showing))
        emit showingReviewChanged();
}

void Workspace::setDocumentTool(const std::optional<DocumentTool>& tool)
{
    if (store(documentTool_, tool))
        emit documentToolChanged();
}

void Workspace::setMessage(const std::optional<QString>& message)
{
    if (store(message_, message))
        emit messageChanged();
}

void Workspace::setPageIndex(int index)
{
    if (store(pageIndex_, index))
        emit pageIndexChanged();
}

void Workspace::setSelected(const std::set<int>& pages)
{
    if (store(selected_, pages))
        emit selectedChanged();
}

void Workspace::setQuickSelection(const std::optional<PDFSelection>& selection)
{
    if (store(quickSelection_, selection))
        emit quickSelectionChanged();
}

void Workspace::setPan(const QPointF& pan)
{
    if (samePoint(pan_, pan))
        return;
    pan_ = pan;
    emit panChanged();
}

void Workspace::setZoom(std::optional<qreal> zoom)
{
    if (store(zoom_, zoom))
        emit zoomChanged();
}

void Workspace::setTool(Tool tool)
{
    if (store(tool_, tool))
        emit toolChanged();
}

void Workspace::setPaletteIndex(int index)
{
    // An index outside the palette is ignored, which protects markColor()'s lookup.
    if (index < 0 || index >= InkPalette::highlights().size())
        return;
    if (store(paletteIndex_, index))
        emit paletteIndexChanged();
}

void Workspace::setActiveMark(const std::shared_ptr<PDFAnnotation>& annotation)
{
    // Compares identity, so another annotation with equal content counts as a change; null clears
    // the active mark.
    if (activeMark_.get() == annotation.get())
        return;
    activeMark_ = annotation;
    emit activeMarkChanged();
}

// --- Derived properties ----------------------------------------------------------------------

bool Workspace::isSample() const
{
    return WorkspaceResources::standardPath(session_->url())
        == WorkspaceResources::standardPath(sample());
}

QString Workspace::filename() const
{
    if (isSample())
        return report() ? localized("第三季度经营报告.pdf") : localized("海岸观察手册.pdf");
    return QFileInfo(session_->url()).fileName();
}

int Workspace::count() const
{
    return int(session_->pages().size());
}

std::shared_ptr<PDFPage> Workspace::current() const
{
    const auto& pages = session_->pages();
    // A session without pages has no shown page; returning here also keeps the clamp's upper bound
    // from being -1, below its lower bound.
    if (pages.empty())
        return nullptr;
    // pageIndex is in range after every command; the clamp covers observers that read the
    // shown page while a new session is being installed, before the page index follows.
    const int index = std::clamp(pageIndex_, 0, int(pages.size()) - 1);
    return pages[size_t(index)]->pdf();
}

QUuid Workspace::revision() const
{
    return session_->history().revision();
}

std::optional<QUuid> Workspace::exportedRevision() const
{
    return session_->history().exportedRevision();
}

bool Workspace::dirty() const
{
    return session_->history().dirty();
}

bool Workspace::canUndo() const
{
    return session_->history().canUndo();
}

bool Workspace::canRedo() const
{
    return session_->history().canRedo();
}

QColor Workspace::markColor() const
{
    return InkPalette::highlights().at(paletteIndex_).color();
}

std::set<int> Workspace::targetPages() const
{
    // The selection may be empty, and then there are no target pages; in other modes the shown
    // index is the one target.
    if (mode_ == Mode::organize)
        return selected_;
    return {pageIndex_};
}

// --- Notices -------------------------------------------------------------------------------

void Workspace::notify(const QString& text)
{
    // Repeating the text emits nothing, yet the countdown restarts, so the notice stays for the
    // full interval after the last call. setMessage() by itself starts no countdown.
    setMessage(text);
    noticeTimer_.start();  // restarts a pending countdown
}

}  // namespace quor
