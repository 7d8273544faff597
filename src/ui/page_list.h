// PageList: the left column's list of page thumbnails. One row per page (a model over the
// workspace's pages, painted by a delegate in the sidebar layout of PageThumbnail), so a long
// document costs nothing until its rows are on screen. Only the rows on screen, plus a small
// margin, ask the ThumbnailLoader for images; rows without one show a placeholder of the
// page's shape.
//
// A click shows the page (go); the shown page is ringed and kept scrolled into view whenever
// pageIndex changes (minimal scroll: a visible row does not move). The context menu of a row
// opens the page in the organiser or extracts it.
//
// Ownership: a child of the Sidebar; the Workspace outlives it. Coordinates: the viewport's
// logical pixels. Threading: UI thread. Nothing throws.
#pragma once

#include <QListView>
#include <QTimer>

#include <vector>

class QMenu;

namespace quor {

class PagesModel;
class ThumbnailLoader;
class Workspace;

class PageList : public QListView {
    Q_OBJECT

public:
    // Rows above and below the visible ones that also ask for their images.
    static constexpr int margin = 2;
    static constexpr int topPadding = 8;
    static constexpr int bottomPadding = 16;
    static constexpr int spacing = 17;

    explicit PageList(Workspace& s, QWidget* parent = nullptr);
    ~PageList() override;

    ThumbnailLoader& loader() { return *loader_; }
    // The rows at least partly inside the viewport, in order.
    std::vector<int> visibleRows() const;
    // The context menu of the row (not shown); the caller owns it.
    QMenu* contextMenu(int row, QWidget* parent = nullptr);
    // Scrolls the shown page's row into view (minimal scroll).
    void revealCurrent();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Delegate;

    void requestVisible();
    void rowArrived(int index);

    Workspace& s_;
    PagesModel* model_;
    ThumbnailLoader* loader_;
    QTimer request_;
    Qt::MouseButton pressed_ = Qt::NoButton;
};

}  // namespace quor
