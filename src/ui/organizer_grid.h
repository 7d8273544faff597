// OrganizerGrid: the organiser's scrolling grid of page cells, one per page, a given number of
// columns wide. An item view over a model of the document's pages, painted cell by cell (the
// grid layout of PageThumbnail), so thousands of pages cost nothing until their rows are on
// screen. Only the rows on screen, plus one row above and below, ask the ThumbnailLoader for
// images (never more than the thumbnail store holds), rendered off the UI thread at the pixel
// size the cells draw them (so painting a cell never scales an image); cells without one show
// a placeholder of the page's shape.
//
// The cells are placed by GridGeometry from the grid's own size (the whole width, so the
// vertical scroll bar lies inside the right padding) and the column count.
//
// Input: a click selects (Ctrl adds or removes, Shift selects a range from the anchor), a
// double click (or Return) opens the page for reading; dragging a cell carries its page as
// text (OrganizerDrop) and dropping it on another cell moves the selection there; the drop
// target is ringed while a drag is over it. Arrow keys select the neighbouring cell (with
// Shift, extend the range), Delete removes the selection, Ctrl+A selects every page. The
// context menu reads, rotates or extracts a page. The shown page's cell is scrolled into view
// whenever pageIndex changes and when the grid is first shown.
//
// Ownership: a child of the Organizer; the Workspace outlives it. Coordinates: the viewport's
// logical pixels; content positions add the scroll offset. Threading: UI thread. Nothing
// throws.
#pragma once

#include "ui/grid_geometry.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QTimer>

#include <optional>
#include <vector>

class QMenu;
class QMimeData;

namespace quor {

class PagesModel;
class ThumbnailLoader;
class Workspace;

class OrganizerGrid : public QAbstractItemView {
    Q_OBJECT

public:
    explicit OrganizerGrid(Workspace& s, QWidget* parent = nullptr);
    ~OrganizerGrid() override;

    int density() const { return density_; }
    void setDensity(int density);
    GridGeometry geometry() const { return {QSizeF(size()), density_}; }
    // The cell a drag is over, if any.
    std::optional<int> targeted() const { return targeted_; }
    // The title shown under the cell: the first outline chapter that starts on the page; none
    // at more than five columns.
    std::optional<QString> title(int index) const;

    ThumbnailLoader& loader() { return *loader_; }
    // The cells at least partly inside the viewport, in order.
    std::vector<int> visibleCells() const;
    // The cell's rectangle in viewport coordinates.
    QRect cellRect(int index) const;
    // What dragging the cell carries: its page as OrganizerDrop text. The caller owns it.
    QMimeData* dragData(int index) const;
    // The context menu of the cell (not shown); the caller owns it.
    QMenu* contextMenu(int index, QWidget* parent = nullptr);
    // Scrolls the shown page's cell into view (minimal scroll).
    void revealCurrent();

    // QAbstractItemView
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void updateGeometries() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:

    int cellAt(const QPoint& viewportPoint) const;
    void setTargeted(std::optional<int> index);
    void beginDrag(int index);
    void open(int index);
    // Ctrl+A and the Edit menu's select all choose every page.
    void selectAll() override;
    void requestVisible();
    void cellArrived(int index);
    // Tells the loader the pixel box pictures are drawn in at the current size and density.
    void updatePixelBox();

    Workspace& s_;
    PagesModel* model_;
    ThumbnailLoader* loader_;
    int density_ = 4;
    std::optional<int> targeted_;
    QTimer request_;
    // The press that may become a click or a drag.
    int pressed_ = -1;
    QPoint pressPoint_;
    bool dragged_ = false;
};

}  // namespace quor
