/*
 * Shows one thumbnail row per page and has images made just for the rows near the viewport.
 * Scrolling, resizing, showing, model resets and changed pages start a zero-length timer, which
 * calls requestVisible once for all of them; that hands the loader an ordered list of rows. When
 * an image arrives, rowArrived repaints its row and the delegate fetches the picture through
 * DocumentThumbnail. Clicks go to the workspace, and its pageIndexChanged signal brings the ring
 * and the scroll position up to date.
 */
#include "ui/page_list.h"

#include "io/paper_error.h"
#include "ui/page_thumbnail.h"
#include "ui/pages_model.h"
#include "ui/plain_list.h"
#include "ui/thumbnail_loader.h"
#include "workspace/workspace.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace quor {

// Paints a row as a sidebar thumbnail cell; the row's rectangle also holds the gap to the next
// row (and the list's padding above the first and below the last), so the whole list reacts
// to clicks.
class PageList::Delegate : public QStyledItemDelegate {
public:
    Delegate(Workspace& s, ThumbnailLoader& loader, QObject* parent)
        : QStyledItemDelegate(parent), s_(s), loader_(loader)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const int row = index.row();
        const PageThumbnail cell =
            DocumentThumbnail(s_, row, row == s_.pageIndex(), PageThumbnail::Layout::sidebar(),
                              &loader_)
                .cell();
        QRectF rect = option.rect;
        rect.setTop(rect.top() + (row == 0 ? topPadding : 0));
        // setTop has moved the top edge only, so the height is set afresh; this also leaves the
        // gap below the cell unpainted.
        rect.setHeight(cell.sidebarHeight());
        cell.paint(*painter, rect);
    }

    // Must agree with paint on the padding. A middle row gets its cell height plus 17, the first
    // another 8 on top, the last 16 in place of 17, and a single row 8 and 16. No loader is passed
    // because the shape comes from the page alone.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        const QSizeF shape =
            DocumentThumbnail(s_, row, false, PageThumbnail::Layout::sidebar()).shape();
        qreal height = PageThumbnail::sidebarHeight(shape);
        height += row == 0 ? topPadding : 0;
        height += row == s_.count() - 1 ? bottomPadding : spacing;
        const int width = option.widget ? option.widget->width() : 155;
        return QSize(width, qCeil(height));
    }

private:
    Workspace& s_;
    ThumbnailLoader& loader_;
};

PageList::PageList(Workspace& s, QWidget* parent)
    : QListView(parent), s_(s), model_(new PagesModel(
          s, [](int row) { return localized("第 %1 页").arg(qlonglong(row) + 1); }, this)),
      loader_(new ThumbnailLoader(s, DocumentThumbnail::width(PageThumbnail::Layout::sidebar()),
                                  this))
{
    setModel(model_);
    setItemDelegate(new Delegate(s, *loader_, this));
    makePlainList(*this);
    setUniformItemSizes(false);
    verticalScrollBar()->setSingleStep(24);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        // clicked does not carry the button, so the one recorded at the press decides.
        if (pressed_ == Qt::LeftButton)
            s_.go(index.row());
    });
    connect(loader_, &ThumbnailLoader::arrived, this, &PageList::rowArrived);
    connect(&s, &Workspace::pageIndexChanged, this, [this] {
        // Two rows change, the one losing the ring and the one gaining it, so the whole viewport
        // is repainted.
        viewport()->update();
        revealCurrent();
    });
    connect(&s, &Workspace::pageLooksChanged, this, [this](QUuid id) {
        const auto& pages = s_.session().pages();
        for (size_t i = 0; i < pages.size(); ++i) {
            if (pages[i]->id() == id)
                model_->pageChanged(int(i));
        }
        // A rotated or cropped page has another height.
        scheduleDelayedItemsLayout();
        request_.start();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        request_.start();
        revealCurrent();
    });

    // Scrolling and resizing ask once per event-loop turn, after the list laid out its rows.
    request_.setSingleShot(true);
    request_.setInterval(0);
    connect(&request_, &QTimer::timeout, this, &PageList::requestVisible);
}

PageList::~PageList() = default;

// Probes the top and bottom pixel of the middle column. When the rows end above the bottom edge
// the lower probe hits nothing, and the last row is taken: three short rows in a tall viewport
// give 0, 1, 2.
std::vector<int> PageList::visibleRows() const
{
    std::vector<int> rows;
    const int count = model_->rowCount();
    if (count == 0 || viewport()->height() <= 0)
        return rows;
    const int x = viewport()->width() / 2;
    QModelIndex first = indexAt(QPoint(x, 0));
    QModelIndex last = indexAt(QPoint(x, viewport()->height() - 1));
    const int top = first.isValid() ? first.row() : 0;
    const int bottom = last.isValid() ? last.row() : count - 1;
    for (int row = top; row <= bottom; ++row)
        rows.push_back(row);
    return rows;
}

void PageList::requestVisible()
{
    if (!isVisible()) {
        loader_->want({});
        return;
    }
    // Rows may still have their old heights after a page changed; the pending layout must run
    // before they are measured.
    executeDelayedItemsLayout();
    const std::vector<int> rows = visibleRows();
    if (rows.empty()) {
        loader_->want({});
        return;
    }
    // The rows on screen from the top down, then the margin below (the usual direction of
    // reading), then the margin above.
    std::vector<int> wanted = rows;
    const int count = model_->rowCount();
    // With rows 4 to 6 visible in a long document the order becomes 4, 5, 6, 7, 8, 3, 2; the ends
    // are clipped to the model.
    for (int row = rows.back() + 1; row <= std::min(count - 1, rows.back() + margin); ++row)
        wanted.push_back(row);
    for (int row = rows.front() - 1; row >= std::max(0, rows.front() - margin); --row)
        wanted.push_back(row);
    loader_->want(std::move(wanted));
}

void PageList::rowArrived(int index)
{
    viewport()->update(visualRect(model_->index(index)));
}

void PageList::revealCurrent()
{
    const int index = s_.pageIndex();
    if (index < 0 || index >= model_->rowCount())
        return;
    scrollTo(model_->index(index), QAbstractItemView::EnsureVisible);
}

// The actions keep the workspace and the row number, not the list; the number is the one the row
// had when the menu was made.
QMenu* PageList::contextMenu(int row, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    Workspace& s = s_;
    menu->addAction(localized("在页面整理中打开"), [&s, row] {
        s.go(row);
        s.switchMode(Mode::organize);
    });
    menu->addAction(localized("提取此页…"), [&s, row] {
        s.select(row);
        s.savePanel(true);
    });
    return menu;
}

void PageList::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    QMenu* menu = contextMenu(index.row(), this);
    // popup returns at once, so the menu has to outlive this call and delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void PageList::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button();
    QListView::mousePressEvent(event);
}

void PageList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    request_.start();
}

void PageList::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    revealCurrent();
    request_.start();
}

void PageList::hideEvent(QHideEvent* event)
{
    QListView::hideEvent(event);
    // Nothing is rendered for a list nobody sees.
    loader_->want({});
}

void PageList::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // Also reached when revealCurrent scrolls, so rows brought in by a page change get their
    // images.
    request_.start();
}

}  // namespace quor
