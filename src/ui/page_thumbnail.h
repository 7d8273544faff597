// PageThumbnail: one page thumbnail cell (the page's picture and its number) drawn with a
// painter, so list delegates can draw cells without a widget per page. Two layouts: the narrow
// sidebar layout of the left column's page list, and the grid layout of the page organiser,
// which adds an optional title and can mark the cell as the current drop target.
// DocumentThumbnail: the adapter lists use: it takes a page index and picks the right-sized
// image (through a ThumbnailLoader when given one, else the workspace's thumbnail store); a
// page whose image has not arrived is drawn as a placeholder of the page's shape.
//
// Coordinates: logical pixels (the design's points) in the rectangle given to paint; images
// are drawn scaled into their frame whatever their pixel size. Colours resolve at paint time.
// Threading: UI thread. Nothing throws.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace quor {

class ThumbnailLoader;
class Workspace;

class PageThumbnail {
public:
    struct Layout {
        enum class Kind { sidebar, grid };
        Kind kind = Kind::sidebar;
        QSizeF size;                   // grid: the frame the picture is fitted into
        std::optional<QString> title;  // grid: shown after the page number
        bool targeted = false;         // grid: the cell is the drop target of a drag

        static Layout sidebar() { return {}; }
        static Layout grid(const QSizeF& size, std::optional<QString> title = std::nullopt,
                           bool targeted = false)
        {
            return {Kind::grid, size, std::move(title), targeted};
        }
        bool isGrid() const { return kind == Kind::grid; }
    };

    static constexpr qreal padding = 5;
    static constexpr QSizeF sidebarImageLimit{111, 142};

    // image may be null: the cell then shows a placeholder of shape (the displayed page size,
    // any unit), or nothing when shape is empty too.
    PageThumbnail(QImage image, int pageNumber, bool selected, Layout layout,
                  QSizeF shape = QSizeF());

    const QImage& image() const { return image_; }
    int pageNumber() const { return pageNumber_; }
    bool selected() const { return selected_; }
    const Layout& layout() const { return layout_; }
    bool isPlaceholder() const { return image_.isNull(); }

    // The cell's height (sidebar) or size (grid); a sidebar cell is as wide as its column.
    qreal sidebarHeight() const;
    QSizeF gridSize() const;
    static qreal sidebarHeight(const QSizeF& shape);

    // Where the parts go in a cell drawn in rect: the image, the padded picture (which the
    // selection ring outlines) and the page number's line.
    QRectF imageRect(const QRectF& cell) const;
    QRectF pictureRect(const QRectF& cell) const;
    QRectF numberRect(const QRectF& cell) const;

    void paint(QPainter& painter, const QRectF& cell) const;

private:
    QSizeF shown() const;
    QSizeF imageSize() const;
    void paintPicture(QPainter& painter, const QRectF& picture) const;
    void drawImage(QPainter& painter, const QRectF& target) const;
    void paintNumber(QPainter& painter, const QRectF& line) const;

    QImage image_;
    int pageNumber_;
    bool selected_;
    Layout layout_;
    QSizeF shape_;
};

class DocumentThumbnail {
public:
    // The image width asked of the store: 125 in the sidebar layout, 260 in the grid layout.
    static int width(const PageThumbnail::Layout& layout);

    DocumentThumbnail(Workspace& s, int index, bool selected, PageThumbnail::Layout layout,
                      ThumbnailLoader* loader = nullptr);

    // The cell: the loader's image of the page's current version (or a stale one of the same
    // shape) when a loader is given, else the store's image, rendered now if needed; a
    // placeholder of the page's shape while no image is there.
    PageThumbnail cell() const;
    // The displayed size of the page in points; empty for an index outside the document.
    QSizeF shape() const;

private:
    Workspace& s_;
    int index_;
    bool selected_;
    PageThumbnail::Layout layout_;
    ThumbnailLoader* loader_;
};

}  // namespace quor
