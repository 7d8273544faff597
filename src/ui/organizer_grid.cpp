/*
 * Lays out, paints and handles input for the page cells itself, using the item view base for the
 * scrolling viewport and for the model that names the cells. The current page, the selection and
 * the page order live in the Workspace: handlers call its commands, and its signals bring back
 * repaints or a scroll to the current page. GridGeometry gives cell rectangles in content
 * coordinates, and subtracting the scroll offset turns them into viewport ones. Scrolling,
 * resizing and model changes start the request_ timer, whose handler tells the loader which
 * thumbnails are wanted; arriving pictures repaint their cells.
 */
#include "ui/organizer_grid.h"

#include "io/paper_error.h"
#include "canvas/thumbnail_store.h"
#include "engine/pdf_document.h"
#include "ui/organizer_drop.h"
#include "ui/page_thumbnail.h"
#include "ui/pages_model.h"
#include "ui/thumbnail_loader.h"
#include "ui/menu_style.h"
#include "ui/theme.h"
#include "workspace/appearance.h"
#include "workspace/workspace.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

// Columns at which the chapter titles are still shown.
constexpr int kTitledDensity = 5;

}  // namespace

// --- Model -------------------------------------------------------------------------------------

// --- OrganizerGrid -----------------------------------------------------------------------------

OrganizerGrid::OrganizerGrid(Workspace& s, QWidget* parent)
    : QAbstractItemView(parent), s_(s), model_(new PagesModel(
          s,
          [this](int row) {
              // Each cell is named for assistive technology: its number and chapter title.
              return localized("第 ") + QString::number(row + 1) + localized(" 页，") +
                     title(row).value_or(QString());
          },
          this)),
      loader_(new ThumbnailLoader(s, DocumentThumbnail::width(PageThumbnail::Layout::grid({})),
                                  this))
{
    setModel(model_);
    setFrameShape(QFrame::NoFrame);
    // The Workspace keeps the selection, so the view's own selection model stays out of it; clicks
    // and keys go to Workspace::select() instead.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Drags are started and taken here, not by the item view's own drag handling (whose
    // mode setter would switch drops off again).
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(32);

    connect(loader_, &ThumbnailLoader::arrived, this, &OrganizerGrid::cellArrived);
    connect(&s, &Workspace::selectedChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&s, &Workspace::pageIndexChanged, this, &OrganizerGrid::revealCurrent);
    // The cells keep their places here, so the scroll range is left alone; the pictures are
    // repainted and asked for again.
    connect(&s, &Workspace::pageLooksChanged, this, [this] {
        viewport()->update();
        request_.start();
    });
    // The page count may have changed. The targeted index could now name another page or none, so
    // it is dropped first, and the scroll range is recomputed before the visible cells are worked
    // out again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        setTargeted(std::nullopt);
        updateGeometries();
        viewport()->update();
        request_.start();
    });
    connect(&Appearance::shared(), &Appearance::darkChanged, viewport(),
            qOverload<>(&QWidget::update));

    // Scrolling and resizing ask once per event-loop turn.
    request_.setSingleShot(true);
    // Starting a timer that is already running rearms it, so a burst of changes ends in one
    // requestVisible() that sees the final offset and size.
    request_.setInterval(0);
    connect(&request_, &QTimer::timeout, this, &OrganizerGrid::requestVisible);
}

OrganizerGrid::~OrganizerGrid() = default;

void OrganizerGrid::setDensity(int density)
{
    if (density_ == density)
        return;
    density_ = density;
    // The scroll range has to fit the new number of rows before revealCurrent() sets the bar,
    // which would otherwise clamp the value to the old range.
    updateGeometries();
    viewport()->update();
    revealCurrent();
    request_.start();
}

// The page is matched to a chapter by object identity, not by number, and the first matching
// chapter wins. The cells' accessible names use this too, so with more than five columns they
// carry the page number without a title.
std::optional<QString> OrganizerGrid::title(int index) const
{
    if (density_ > kTitledDensity || index < 0 || index >= s_.count())
        return std::nullopt;
    const auto& page = s_.session().pages()[size_t(index)]->pdf();
    for (const Chapter& chapter : s_.chapters()) {
        if (chapter.page && chapter.page.get() == page.get())
            return chapter.title;
    }
    return std::nullopt;
}

int OrganizerGrid::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QRect OrganizerGrid::cellRect(int index) const
{
    if (index < 0 || index >= s_.count())
        return {};
    // toAlignedRect() rounds outward, so the result covers the whole fractional cell and can be
    // used for repaints.
    return geometry().cell(index).translated(0, -verticalOffset()).toAlignedRect();
}

QRect OrganizerGrid::visualRect(const QModelIndex& index) const
{
    return index.isValid() ? cellRect(index.row()) : QRect();
}

QModelIndex OrganizerGrid::indexAt(const QPoint& point) const
{
    const int index = cellAt(point);
    return index < 0 ? QModelIndex() : model_->index(index);
}

// Adds the scroll offset to get from viewport to content coordinates, the reverse of cellRect().
// Callers take a negative result as a point outside the cells.
int OrganizerGrid::cellAt(const QPoint& viewportPoint) const
{
    return geometry().indexAt(QPointF(viewportPoint) + QPointF(0, verticalOffset()), s_.count());
}

void OrganizerGrid::scrollTo(const QModelIndex& index, ScrollHint)
{
    if (!index.isValid())
        return;
    const QRectF cell = geometry().cell(index.row());
    const int top = verticalOffset();
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    // A cell that is fully in view causes no scrolling. For one cut off below, say from 900 to
    // 1100 in a viewport 600 high, the offset becomes 500 plus the end padding; when the cell and
    // its padding are taller than the viewport, the smaller value wins and shows the cell's top.
    if (cell.top() < top)
        bar->setValue(qFloor(cell.top() - GridGeometry::endPadding));
    else if (cell.bottom() > top + height)
        bar->setValue(qCeil(std::min(cell.top() - GridGeometry::endPadding,
                                     cell.bottom() + GridGeometry::endPadding - height)));
}

QModelIndex OrganizerGrid::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return {};  // keys are handled in keyPressEvent
}

void OrganizerGrid::updateGeometries()
{
    const GridGeometry grid = geometry();
    QScrollBar* bar = verticalScrollBar();
    const int content = qCeil(grid.contentHeight(s_.count()));
    bar->setPageStep(viewport()->height());
    // The maximum stays at 0 when the content is shorter than the viewport. setRange() also pulls
    // the current value back when fewer rows are left.
    bar->setRange(0, std::max(0, content - viewport()->height()));
    QAbstractItemView::updateGeometries();
    updatePixelBox();
}

void OrganizerGrid::updatePixelBox()
{
    const QSizeF frame = geometry().frame();
    const qreal room = 2 * PageThumbnail::padding;
    // In a view too small to leave room inside the padding, the loader keeps its previous box
    // instead of getting an empty or negative one.
    if (frame.width() <= room || frame.height() <= room)
        return;
    const qreal ratio = devicePixelRatioF();
    // The box is in device pixels, rounded down so that a picture does not outgrow its room: 120
    // by 160 points at a ratio of 2 give 240 by 320.
    loader_->setPixelBox(QSize(qFloor((frame.width() - room) * ratio),
                               qFloor((frame.height() - room) * ratio)));
}

// Collects the cells that are at least partly in view, in ascending order; requestVisible() relies
// on that order when it takes front() and back() as the ends of the range.
std::vector<int> OrganizerGrid::visibleCells() const
{
    std::vector<int> cells;
    const int count = s_.count();
    const GridGeometry grid = geometry();
    if (count == 0 || viewport()->height() <= 0)
        return cells;
    const qreal stride = grid.cellHeight() + GridGeometry::rowSpacing;
    const qreal top = verticalOffset() - GridGeometry::endPadding;
    // The first row whose bottom lies below the top edge. With cells 200 high, a stride of 220 and
    // top at 500, floor(300 / 220) + 1 is 2: row 1 ends at 420, row 2 at 640.
    const int first = std::max(0, int(std::floor((top - grid.cellHeight()) / stride)) + 1);
    // With the same numbers and a viewport 600 high, floor(1100 / 220) is 5, although row 5 begins
    // exactly at the bottom edge; the check inside the loop drops such a row.
    const int last = std::min(grid.rows(count) - 1, int(std::floor((top + viewport()->height()) / stride)));
    for (int row = first; row <= last; ++row) {
        for (int index = row * density_; index < std::min(count, (row + 1) * density_); ++index) {
            const QRectF cell = grid.cell(index).translated(0, -verticalOffset());
            if (cell.bottom() > 0 && cell.top() < viewport()->height())
                cells.push_back(index);
        }
    }
    return cells;
}

void OrganizerGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Theme::desk.color());
    const GridGeometry grid = geometry();
    const QSizeF frame = grid.frame();
    if (frame.isEmpty())
        return;
    const std::set<int>& selected = s_.selected();
    for (int index : visibleCells()) {
        const QRectF cell = grid.cell(index).translated(0, -verticalOffset());
        // Cells outside the area to repaint are skipped, so an arriving picture or a moved drop
        // highlight costs little more than its own cell.
        if (!cell.intersects(event->rect()))
            continue;
        // The comparison is false while targeted_ is empty, so no cell is laid out as a drop
        // target then.
        const auto layout =
            PageThumbnail::Layout::grid(frame, title(index), targeted_ == index);
        const PageThumbnail thumbnail =
            DocumentThumbnail(s_, index, selected.contains(index), layout, loader_).cell();
        thumbnail.paint(painter, cell);
    }
}

void OrganizerGrid::requestVisible()
{
    // The timer may fire after the grid was hidden; without this check it would replace the empty
    // request made by hideEvent().
    if (!isVisible()) {
        loader_->want({});
        return;
    }
    const std::vector<int> cells = visibleCells();
    if (cells.empty()) {
        loader_->want({});
        return;
    }
    // The cells on screen, then one row below and one above, but never more pages than the
    // store keeps, or the last images would push out the first.
    const size_t room = size_t(ThumbnailStore::costLimit / ThumbnailStore::cost(loader_->width()));
    std::vector<int> wanted = cells;
    const int count = s_.count();
    // With 4 columns and cells 4 to 11 on screen this appends 12 to 15, and the next loop 3 down
    // to 0. The cut below takes from the end, so the row above is given up before the row below,
    // and both before the visible cells.
    for (int index = cells.back() + 1; index <= std::min(count - 1, cells.back() + density_); ++index)
        wanted.push_back(index);
    for (int index = cells.front() - 1; index >= std::max(0, cells.front() - density_); --index)
        wanted.push_back(index);
    // room is 0 when a single picture costs more than the whole limit; one page is still asked for
    // then.
    if (wanted.size() > room)
        wanted.resize(std::max(room, size_t(1)));
    loader_->want(std::move(wanted));
}

void OrganizerGrid::cellArrived(int index)
{
    // An index past the last page would give an empty cellRect(), and the margin of 8 would then
    // repaint just a small corner of the viewport.
    viewport()->update(cellRect(index).adjusted(-8, -8, 8, 8));
}

void OrganizerGrid::revealCurrent()
{
    const int index = s_.pageIndex();
    // Without a valid current page the scroll position stays as it is. A page already in full view
    // does not move either, since scrollTo() leaves it alone.
    if (index < 0 || index >= s_.count())
        return;
    scrollTo(model_->index(index));
}

void OrganizerGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
    request_.start();
}

void OrganizerGrid::showEvent(QShowEvent* event)
{
    QAbstractItemView::showEvent(event);
    updateGeometries();
    revealCurrent();
    // Once more after the window has given the organiser its final size.
    QTimer::singleShot(0, this, &OrganizerGrid::revealCurrent);
    request_.start();
}

void OrganizerGrid::hideEvent(QHideEvent* event)
{
    QAbstractItemView::hideEvent(event);
    // Nothing is rendered for a grid nobody sees.
    loader_->want({});
}

void OrganizerGrid::scrollContentsBy(int dx, int dy)
{
    // The base class repaints the viewport; the cells that come into view need their pictures as
    // well, hence the request.
    QAbstractItemView::scrollContentsBy(dx, dy);
    request_.start();
}

// --- Pointer ------------------------------------------------------------------------------------

void OrganizerGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Reset before the button is checked, so pressing another button also ends a pending click or
    // drag of the left one.
    pressed_ = -1;
    dragged_ = false;
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = cellAt(event->position().toPoint());
    pressPoint_ = event->position().toPoint();
}

void OrganizerGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_ < 0 || dragged_ || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - pressPoint_).manhattanLength() <
        QApplication::startDragDistance())
        return;
    // Both fields are set before beginDrag(), whose exec() does not return until the drag ends.
    // Moves or a release delivered meanwhile or afterwards then neither start a second drag nor
    // select the page.
    dragged_ = true;
    const int index = pressed_;
    pressed_ = -1;
    beginDrag(index);
}

void OrganizerGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Selection happens on release, so that dragging one page of a multiple selection leaves the
    // selection whole. Releasing over another cell than the pressed one does nothing.
    const int index = pressed_;
    pressed_ = -1;
    if (event->button() != Qt::LeftButton || dragged_ || index < 0)
        return;
    if (cellAt(event->position().toPoint()) == index)
        s_.select(index, selectModifiers(event->modifiers()));
}

void OrganizerGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // pressed_ is still -1 from the first click's release, so the release that follows a double
    // click selects nothing more.
    if (event->button() != Qt::LeftButton)
        return;
    const int index = cellAt(event->position().toPoint());
    if (index >= 0)
        open(index);
}

void OrganizerGrid::open(int index)
{
    // The page is made current before the mode changes, so that reading begins on it.
    s_.go(index);
    s_.switchMode(Mode::read);
}

void OrganizerGrid::beginDrag(int index)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData(index));
    // The dragged page's picture, small, under the pointer.
    const ThumbnailLoader::Picture picture = loader_->picture(index);
    // While the picture has not been loaded yet, the drag starts without a pixmap of its own.
    if (!picture.image.isNull()) {
        // Scaling is done in device pixels and the hot spot is given in points. At a ratio of 2 a
        // 300 by 400 picture becomes 192 by 256 pixels, and the hot spot is (48, 64), its centre.
        const qreal ratio = devicePixelRatioF();
        QPixmap pixmap = QPixmap::fromImage(
            picture.image.scaled(QSize(qRound(96 * ratio), qRound(128 * ratio)),
                                 Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(qRound(pixmap.width() / ratio / 2),
                                qRound(pixmap.height() / ratio / 2)));
    }
    drag->exec(Qt::MoveAction);
    drag->deleteLater();
    // Clears the highlight also when the drag ended without a leave or drop event reaching the
    // grid.
    setTargeted(std::nullopt);
}

QMimeData* OrganizerGrid::dragData(int index) const
{
    // The caller owns the result; beginDrag() passes it on to the QDrag. Being set as text, it
    // also meets the hasText() checks of the drag handlers.
    auto* data = new QMimeData;
    data->setText(OrganizerDrop::payload(s_.revision(), index));
    return data;
}

void OrganizerGrid::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = cellAt(event->pos());
    if (index < 0)
        return;
    // Each request builds a new menu with the grid as parent; WA_DeleteOnClose frees it on
    // closing, or menus would pile up until the grid goes.
    QMenu* menu = contextMenu(index, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu* OrganizerGrid::contextMenu(int index, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    styleMenu(*menu);
    Workspace& s = s_;
    menu->addAction(localized("阅读此页"), this, [this, index] { open(index); });
    // An unselected page is selected first, as by a plain click. When the page already belongs to
    // the selection, the action applies to all selected pages.
    menu->addAction(localized("顺时针旋转"), this, [&s, index] {
        if (!s.selected().contains(index))
            s.select(index);
        s.rotate(90);
    });
    menu->addAction(localized("提取为 PDF…"), this, [&s, index] {
        if (!s.selected().contains(index))
            s.select(index);
        s.savePanel(true);
    });
    return menu;
}

// --- Keyboard -----------------------------------------------------------------------------------

void OrganizerGrid::selectAll()
{
    // Fills the Workspace's selection; the base version would work on the view's own selection,
    // which is switched off.
    std::set<int> all;
    for (int i = 0; i < s_.count(); ++i)
        all.insert(i);
    s_.setSelected(all);
}

void OrganizerGrid::keyPressEvent(QKeyEvent* event)
{
    const int count = s_.count();
    const int current = s_.pageIndex();
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -density_;
        break;
    case Qt::Key_Down:
        step = density_;
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        s_.deletePages();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        open(current);
        return;
    case Qt::Key_A:
        // On macOS Qt reports the Command key as ControlModifier, so this is Command-A there.
        if (event->modifiers() & Qt::ControlModifier) {
            selectAll();
            return;
        }
        event->ignore();
        return;
    default:
        QAbstractItemView::keyPressEvent(event);
        return;
    }
    // A step past either end is dropped, not clamped. With 10 pages in 4 columns, Down from 5
    // reaches 9, but Down from 7 aims at 11 and does nothing, although the row below has cells.
    const int target = current + step;
    if (target < 0 || target >= count)
        return;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    s_.select(target, extend ? SelectModifiers(SelectModifier::shift) : SelectModifiers());
}

// --- Drops --------------------------------------------------------------------------------------

void OrganizerGrid::setTargeted(std::optional<int> index)
{
    // Move events keep coming while the pointer stays over one cell, and this spares their
    // repaints. On a change both the old and the new cell are repainted, the old one before its
    // index is overwritten.
    if (targeted_ == index)
        return;
    if (targeted_)
        viewport()->update(cellRect(*targeted_).adjusted(-8, -8, 8, 8));
    targeted_ = index;
    if (targeted_)
        viewport()->update(cellRect(*targeted_).adjusted(-8, -8, 8, 8));
}

void OrganizerGrid::dragEnterEvent(QDragEnterEvent* event)
{
    // Files are the window's to take (it appends them); the cells take text only.
    const QMimeData* data = event->mimeData();
    if (data->hasUrls() || !data->hasText()) {
        event->ignore();
        return;
    }
    // Accepted wherever the pointer enters, even between cells, because Qt sends no move events
    // after a refused enter; dragMoveEvent() then decides cell by cell.
    event->acceptProposedAction();
}

void OrganizerGrid::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data->hasUrls() || !data->hasText()) {
        event->ignore();
        return;
    }
    const int index = cellAt(event->position().toPoint());
    setTargeted(index < 0 ? std::nullopt : std::optional<int>(index));
    if (index < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void OrganizerGrid::dragLeaveEvent(QDragLeaveEvent*)
{
    setTargeted(std::nullopt);
}

void OrganizerGrid::dropEvent(QDropEvent* event)
{
    // No leave event follows a drop, so the highlight is cleared here, ahead of the early return
    // for refused drops.
    setTargeted(std::nullopt);
    const QMimeData* data = event->mimeData();
    const int index = cellAt(event->position().toPoint());
    // OrganizerDrop::drop() stands last because it changes the selection and the document; files
    // and points outside the cells are ruled out before it runs.
    if (data->hasUrls() || !data->hasText() || index < 0 ||
        !OrganizerDrop::drop(s_, data->text(), index)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

}  // namespace quor
