// CropHandles: the crop rectangle over the preview image: the area outside the region dimmed
// (black at 58 %), the region outlined in Theme::pageSelection, and four corner handles
// (white dots 12 points across with a page-selection ring, each reacting in a 28-point square).
// Dragging inside the region moves it; dragging a handle moves that corner. A drag starts
// after 10 points of movement, so a click changes nothing.
//
// Coordinates: the widget covers the preview image exactly; the region is in unit fractions of
// the displayed page (origin top left, y down) and is scaled by the widget's size. The owner
// holds the region: the widget reports every change with regionChanged and is told the new
// value with setRegion. Threading: UI thread. Nothing throws.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace quor {

class CropHandles : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kDot = 12;
    static constexpr qreal kHandleArea = 28;
    static constexpr qreal kDragStart = 10;

    explicit CropHandles(QWidget* parent = nullptr);

    const QRectF& region() const { return region_; }
    void setRegion(const QRectF& region);
    // The region in the widget's coordinates.
    QRectF regionRect() const;
    // The centre of corner i (0 top left, 1 top right, 2 bottom left, 3 bottom right).
    QPointF corner(int i) const;

signals:
    void regionChanged(const QRectF& region);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The handle under a point, or -1.
    int handleAt(const QPointF& point) const;
    void updateCursor(const QPointF& point);

    QRectF region_;
    // The drag in progress: what was pressed (-1 the region, 0..3 a handle), where, and the
    // region when the move began.
    std::optional<int> pressed_;
    QPointF pressPoint_;
    bool dragging_ = false;
    std::optional<QRectF> origin_;
};

}  // namespace quor
