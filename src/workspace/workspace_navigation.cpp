// Workspace commands that change what the window shows and which pages are chosen: pages,
// panning, zoom, modes, panels and appearance; the page-structure edits with undo and redo,
// which give back the page focus to show; thumbnails; and the glue to the find session.
#include "workspace/workspace.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "model/page_geometry.h"
#include "workspace/appearance.h"

#include <QPointer>

#include <algorithm>

namespace quor {

namespace {

// The type is spelled out because the bounds 0 and 1 are int and would conflict with qreal in
// template deduction.
qreal clampUnit(qreal value)
{
    return std::clamp<qreal>(value, 0, 1);
}

}  // namespace

// --- Pages ----------------------------------------------------------------------------------

void Workspace::show(int index)
{
    // The index is not checked here; go() and select() test it first. The pan returns to the top
    // middle even when the same page is shown again.
    setQuickSelection(std::nullopt);
    setPageIndex(index);
    setPan({0.5, 1.0});
}

void Workspace::go(int index, const std::optional<QRectF>& target)
{
    if (index < 0 || index >= count())
        return;
    show(index);
    if (target) {
        const PDFPage& page = *session_->pages()[size_t(index)]->pdf();
        // Maps the target from page space to the displayed crop box, where its centre divided by
        // the displayed size gives the pan fractions. On a page displayed 600 by 800, a centre at
        // (300, 200) gives (0.5, 0.25). This overrides the top position that show() has just set.
        const QRectF shown = page.transformForBox(PDFBox::Crop).mapRect(*target).normalized();
        const QSizeF size = displayedSize(page);
        const QPointF mid = shown.center();
        // A side shorter than one unit is not used as a divisor; the raw coordinate is clamped to
        // 0..1 instead.
        const qreal x = size.width() >= 1 ? mid.x() / size.width() : mid.x();
        const qreal y = size.height() >= 1 ? mid.y() / size.height() : mid.y();
        setPan({clampUnit(x), clampUnit(y)});
    }
    // Callers that want a mark singled out must set it after go(), as jump() does.
    setActiveMark(nullptr);
}

void Workspace::select(int index, SelectModifiers modifiers)
{
    if (index < 0 || index >= count())
        return;
    if (modifiers.testFlag(SelectModifier::shift)) {
        std::set<int> range;
        // The range runs either way from the anchor: anchor 5 and index 2 select {2, 3, 4, 5}. The
        // anchor stays, so a further shift-click measures from the same page.
        for (int i = std::min(anchor_, index); i <= std::max(anchor_, index); ++i)
            range.insert(i);
        setSelected(range);
    } else if (modifiers.testFlag(SelectModifier::command)) {
        std::set<int> pages = selected_;
        // erase returns 0 when the page was not selected, and it is then added: a toggle. Removing
        // the last page leaves the selection empty.
        if (!pages.erase(index))
            pages.insert(index);
        setSelected(pages);
        anchor_ = index;
    } else {
        setSelected({index});
        anchor_ = index;
    }
    show(index);
    setActiveMark(nullptr);
}

void Workspace::turnPage(int delta)
{
    // go() ignores indices outside the document, so turning past the first or last page does
    // nothing.
    go(pageIndex_ + delta);
}

// Turns a movement into fractions of the overflow. With 200 units of sideways overflow, a dx of 50
// lowers x by 0.25; y is counted from the bottom, so dy is added. An axis without overflow keeps
// its fraction and is never divided by zero.
void Workspace::panPage(qreal dx, qreal dy, const QSizeF& overflow)
{
    qreal x = pan_.x();
    qreal y = pan_.y();
    if (overflow.width() > 0) {
        // A vertical wheel pans sideways on a page that only overflows sideways.
        const qreal h = (dx == 0 && overflow.height() == 0) ? dy : dx;
        x = clampUnit(pan_.x() - h / overflow.width());
    }
    if (overflow.height() > 0)
        y = clampUnit(pan_.y() + dy / overflow.height());
    setPan({x, y});
}

void Workspace::zoomBy(qreal factor)
{
    // zoom_ can be empty, so the step starts from effectiveZoom_, which always holds a number.
    // From 3.8, a factor of 1.15 would give 4.37 and is held at 4.
    setZoom(std::clamp(factor * effectiveZoom_, minZoom, maxZoom));
}

// --- Modes, panels, appearance ---------------------------------------------------------------

void Workspace::switchMode(Mode mode)
{
    // Choosing the current mode again keeps the tool, the selection and an open search.
    if (mode == mode_)
        return;
    endSearch();
    setQuickSelection(std::nullopt);
    setMode(mode);
    setActiveMark(nullptr);
    switch (mode) {
    case Mode::read:
        setTool(Tool::textSelect);
        break;
    case Mode::annotate:
        setTool(Tool::highlight);
        setInspector(true);
        break;
    case Mode::organize:
        // Organising starts from the shown page as both selection and anchor, so a following
        // shift-click extends from it.
        setSelected({pageIndex_});
        anchor_ = pageIndex_;
        setTool(Tool::textSelect);
        break;
    case Mode::sign:
        setTool(Tool::text);
        setInspector(true);
        break;
    }
}

void Workspace::toggleSidebar()
{
    // An open search is closed before the sidebar is flipped, so it does not stay active behind a
    // hidden panel.
    if (find_.showFind())
        endSearch();
    setSidebar(!sidebar_);
}

void Workspace::switchAppearance()
{
    setDark(!dark_);
    Appearance::shared().setDark(dark_);
}

// --- Page structure, undo and redo -----------------------------------------------------------

PageFocus Workspace::focus() const
{
    return PageFocus(pageIndex_, selected_, anchor_);
}

void Workspace::install(const PageFocus& focus)
{
    // Anchor and selection can be set before go(), since go() touches neither.
    anchor_ = focus.anchor;
    setSelected(focus.selection);
    go(focus.index);
    // A structure edit can shift page indices, which would leave the hits of an open search
    // pointing at other pages.
    if (find_.showFind())
        find_.reindex(document());
}

// Rotation leaves page order and count alone, so no focus has to be installed afterwards, unlike
// the edits below.
void Workspace::rotate(int angle)
{
    setQuickSelection(std::nullopt);
    setActiveMark(nullptr);
    session_->rotate(selected_, angle);
}

void Workspace::deletePages()
{
    // The session receives the present focus and returns the one to show next. Without a result
    // the view stays as it is.
    if (std::optional<PageFocus> next = session_->deletePages(focus()))
        install(*next);
}

void Workspace::move(int to)
{
    if (std::optional<PageFocus> next = session_->move(focus(), to))
        install(*next);
}

void Workspace::append(const QStringList& paths)
{
    if (std::optional<PageFocus> next = session_->append(paths, focus()))
        install(*next);
}

void Workspace::undo()
{
    // Checked first, so that an undo with nothing to take back does not clear the selection or the
    // active mark.
    if (!canUndo())
        return;
    setQuickSelection(std::nullopt);
    setActiveMark(nullptr);
    if (std::optional<PageFocus> next = session_->undo())
        install(*next);
}

void Workspace::redo()
{
    if (!canRedo())
        return;
    setQuickSelection(std::nullopt);
    setActiveMark(nullptr);
    if (std::optional<PageFocus> next = session_->redo())
        install(*next);
}

QImage Workspace::thumb(int index, int width)
{
    if (index < 0 || index >= count())
        return QImage();
    return thumbnails_->image(*session_->pages()[size_t(index)], width);
}

// --- Search -----------------------------------------------------------------------------------

void Workspace::beginSearch()
{
    // Leaving organise mode has to come first: switchMode() calls endSearch(), which would close
    // the find session opened below.
    if (mode_ == Mode::organize)
        switchMode(Mode::read);
    setQuickSelection(std::nullopt);
    setSidebar(true);
    find_.open();
}

void Workspace::endSearch()
{
    find_.close();
}

void Workspace::updateQuery(const QString& text)
{
    // The callback may run after this workspace is gone; the QPointer then reads null and the
    // result is dropped.
    QPointer<Workspace> self(this);
    find_.search(text, document(), std::nullopt, [self] {
        if (!self)
            return;
        // The first hit is selected and shown as soon as results arrive. When select() gives none,
        // the shown page stays.
        if (std::optional<Hit> hit = self->find_.select(0))
            self->showHit(*hit);
    });
}

void Workspace::selectHit(int index)
{
    if (std::optional<Hit> hit = find_.select(index))
        showHit(*hit);
}

void Workspace::showHit(const Hit& hit)
{
    const std::shared_ptr<PDFPage> page = document()->pageAt(hit.index);
    if (!page)
        return;
    const QRectF bounds = hit.selection.boundsForPage(*page);
    // A hit that is no longer on that page (pages moved since the search) gives no bounds
    // there; the page is then shown from its top.
    go(hit.index, bounds.isNull() ? std::nullopt : std::optional<QRectF>(bounds));
}

}  // namespace quor
