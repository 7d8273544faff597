/*
 * Turns mouse input into changes of a crop region held in unit fractions, and paints that region
 * over the widget. A press records what was hit, moves past a threshold compute a new region
 * through CropRegion, and a release clears the drag state. Painting, hit testing and the cursor
 * share regionRect() and corner(), so they agree at any widget size.
 */
#include "ui/crop_handles.h"

#include "ui/crop_region.h"
#include "ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quor {

CropHandles::CropHandles(QWidget* parent) : QWidget(parent), region_(CropRegion::initial)
{
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // on hover.
    setMouseTracking(true);
}

void CropHandles::setRegion(const QRectF& region)
{
    // Emits no signal, so an owner may call this in answer to regionChanged without a loop.
    if (region_ == region)
        return;
    region_ = region;
    update();
}

QRectF CropHandles::regionRect() const
{
    const qreal w = width(), h = height();
    return QRectF(region_.left() * w, region_.top() * h, region_.width() * w, region_.height() * h);
}

QPointF CropHandles::corner(int i) const
{
    const QRectF r = regionRect();
    // Odd indices are on the right, indices from 2 on at the bottom; CropRegion::withCorner() uses
    // the same numbering.
    return QPointF(i % 2 == 1 ? r.right() : r.left(), i >= 2 ? r.bottom() : r.top());
}

int CropHandles::handleAt(const QPointF& point) const
{
    // The last drawn handle is on top.
    for (int i = 3; i >= 0; --i) {
        const QPointF c = corner(i);
        if (std::abs(point.x() - c.x()) <= kHandleArea / 2 &&
            std::abs(point.y() - c.y()) <= kHandleArea / 2)
            return i;
    }
    return -1;
}

void CropHandles::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = regionRect();
    QPainterPath dim;
    // Points inside the region lie in both rectangles. The odd-even rule leaves them unfilled, so
    // only the surroundings are dimmed.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(rect()));
    dim.addRect(r);
    p.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.58f));

    const QColor ring = Theme::pageSelection.color();
    p.setPen(QPen(ring, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.setBrush(Qt::white);
    for (int i = 0; i < 4; ++i) {
        const QPointF c = corner(i);
        p.drawEllipse(c, kDot / 2, kDot / 2);
    }
}

void CropHandles::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    // Handles are tested before the region because their squares reach into it. A press outside
    // both leaves pressed_ empty, so no drag follows.
    const int handle = handleAt(point);
    if (handle >= 0)
        pressed_ = handle;
    else if (regionRect().contains(point))
        pressed_ = -1;
    else
        pressed_.reset();
    pressPoint_ = point;
    dragging_ = false;
    origin_.reset();
}

void CropHandles::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) {
        updateCursor(point);
        return;
    }
    if (!dragging_) {
        const QPointF moved = point - pressPoint_;
        // Once passed, the threshold is not checked again, so the drag may return close to its
        // start.
        if (std::hypot(moved.x(), moved.y()) < kDragStart)
            return;
        dragging_ = true;
    }
    if (width() <= 0 || height() <= 0)
        return;
    QRectF next;
    // A move applies the whole distance since the press to the region saved at its start. Adding
    // up steps would let the region drift from the pointer after it hits a page edge. On a widget
    // 400 wide, 100 points right adds 0.25.
    if (*pressed_ < 0) {
        if (!origin_)
            origin_ = region_;
        const QPointF translation = point - pressPoint_;
        next = CropRegion::moved(*origin_, QPointF(translation.x() / width(),
                                                   translation.y() / height()));
    } else {
        // A corner follows the pointer's absolute position, so no starting region is needed.
        next = CropRegion::withCorner(region_, *pressed_,
                                      QPointF(point.x() / width(), point.y() / height()));
    }
    if (next != region_) {
        region_ = next;
        update();
        emit regionChanged(region_);
    }
}

void CropHandles::mouseReleaseEvent(QMouseEvent* event)
{
    pressed_.reset();
    dragging_ = false;
    origin_.reset();
    updateCursor(event->position());
}

void CropHandles::updateCursor(const QPointF& point)
{
    const int handle = handleAt(point);
    // Corners 0 and 3 lie on the diagonal from top left to bottom right, 1 and 2 on the other.
    if (handle == 0 || handle == 3)
        setCursor(Qt::SizeFDiagCursor);
    else if (handle == 1 || handle == 2)
        setCursor(Qt::SizeBDiagCursor);
    else if (regionRect().contains(point))
        setCursor(Qt::SizeAllCursor);
    else
        unsetCursor();
}

}  // namespace quor
