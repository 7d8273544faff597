// GridGeometry: where the organiser's cells go, from the grid's size W x H and its number of
// columns n: column width c = (W - 64) / n; picture frame (c - 26) x p with
// p = min(max((H - 150) / 2, 185) * 4 / n, (c - 44) * 1.24); each cell c - 8 wide, centred in
// its column, as high as a grid-layout PageThumbnail of that frame; rows 26 apart; 32 points
// of padding left and right, 24 above the first row and below the last.
// A value. Coordinates: content points (y from the top of the grid's content, before any
// scrolling). Threading: UI thread (measures the interface font). Nothing throws.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace quor {

struct GridGeometry {
    static constexpr qreal sidePadding = 32;
    static constexpr qreal endPadding = 24;
    static constexpr qreal rowSpacing = 26;

    QSizeF available;  // W x H
    int density = 4;

    qreal column() const;           // c
    qreal pageHeight() const;       // p
    QSizeF frame() const;           // the picture frame, (c - 26) x p
    qreal cellHeight() const;       // the frame, the spacing and the number line
    int rows(int count) const;
    qreal contentHeight(int count) const;
    // The cell of the index in content coordinates (y from the top of the first padding).
    QRectF cell(int index) const;
    // The index whose cell holds the content point; -1 in the gaps and padding.
    int indexAt(const QPointF& point, int count) const;
};

}  // namespace quor
