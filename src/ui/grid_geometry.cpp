/*
 * Works out a grid of equal page cells from the available size and column count, and maps indices
 * to cells and points back to indices; all of it derives from the column width and cell height.
 */
#include "ui/grid_geometry.h"

#include "ui/page_thumbnail.h"

#include <QImage>

#include <algorithm>

namespace quor {

qreal GridGeometry::column() const
{
    return std::max<qreal>(0, (available.width() - 2 * sidePadding) / density);
}

// The smaller of a height limit and a width limit. With 1264 x 800 and 4 columns, the column is
// 300, the limits are 325 and 317.44, and the result is 317.44.
qreal GridGeometry::pageHeight() const
{
    const qreal byHeight = std::max<qreal>((available.height() - 150) * 0.5, 185) * 4 / density;
    return std::max<qreal>(0, std::min(byHeight, (column() - 44) * 1.24));
}

QSizeF GridGeometry::frame() const
{
    return QSizeF(std::max<qreal>(0, column() - 26), pageHeight());
}

qreal GridGeometry::cellHeight() const
{
    return PageThumbnail(QImage(), 1, false, PageThumbnail::Layout::grid(frame())).gridSize().height();
}

int GridGeometry::rows(int count) const
{
    return count <= 0 ? 0 : (count + density - 1) / density;
}

qreal GridGeometry::contentHeight(int count) const
{
    const int n = rows(count);
    if (n == 0)
        return 2 * endPadding;
    return 2 * endPadding + n * cellHeight() + (n - 1) * rowSpacing;
}

QRectF GridGeometry::cell(int index) const
{
    const int row = index / density;
    const int col = index % density;
    const qreal c = column();
    return QRectF(sidePadding + col * c + 4, endPadding + row * (cellHeight() + rowSpacing),
                  std::max<qreal>(0, c - 8), cellHeight());
}

int GridGeometry::indexAt(const QPointF& point, int count) const
{
    const qreal c = column();
    // int() truncates toward zero, so a point just inside the padding would otherwise land in
    // column or row 0.
    if (c <= 0 || point.x() < sidePadding || point.y() < endPadding)
        return -1;
    const int col = int((point.x() - sidePadding) / c);
    const int row = int((point.y() - endPadding) / (cellHeight() + rowSpacing));
    // Without this, a point right of the last column would yield an index in the next row.
    if (col >= density)
        return -1;
    const int index = row * density + col;
    if (index >= count || !cell(index).contains(point))
        return -1;
    return index;
}

}  // namespace quor
