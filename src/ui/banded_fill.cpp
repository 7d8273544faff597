/*
 * Splits a fill into stacked strips that meet without overlapping, so a translucent colour is
 * blended once per spot. The frame is built from four such fills.
 */
#include "ui/banded_fill.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

constexpr int kBandRows = 24;

}  // namespace

void fillInBands(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    if (rect.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The height is set in painter units: at pixel ratio 2 and vertical scale 1.5 a band is 24 / 3
    // = 8 units. A scale below 1 counts as 1, which only makes bands cover fewer rows.
    const qreal scale = std::max<qreal>(1, std::hypot(painter.transform().m12(), painter.transform().m22()));
    const qreal band = kBandRows / (ratio * scale);
    for (qreal top = rect.top(); top < rect.bottom(); top += band)
        painter.fillRect(QRectF(rect.left(), top, rect.width(), std::min(band, rect.bottom() - top)), colour);
}

void frameInside(QPainter& painter, const QRectF& rect, const QColor& colour, qreal width)
{
    // With no interior left, opposite sides would overlap and blend twice, so the whole rect is
    // filled once.
    if (rect.width() <= 2 * width || rect.height() <= 2 * width) {
        fillInBands(painter, rect, colour);
        return;
    }
    // The side strips leave out the top and bottom ones, so corners are not blended twice.
    const qreal inner = rect.height() - 2 * width;
    fillInBands(painter, QRectF(rect.left(), rect.top(), rect.width(), width), colour);
    fillInBands(painter, QRectF(rect.left(), rect.bottom() - width, rect.width(), width), colour);
    fillInBands(painter, QRectF(rect.left(), rect.top() + width, width, inner), colour);
    fillInBands(painter, QRectF(rect.right() - width, rect.top() + width, width, inner), colour);
}

}  // namespace quor
