#include "model/page_geometry.h"

#include "engine/pdf_page.h"

#include <algorithm>
#include <iterator>

// QRectF names the edge with the smaller y top() and the one with the larger y bottom(); in
// page space (y up) top() is therefore the lower edge and bottom() the upper one.

namespace quor {

namespace {

// What QTransform::mapRect gives for the page's affine transform (the bounding box of the
// mapped corners), from the transform's inline coefficients only: quor-cli's light program
// reaches this through info and is linked without Qt Gui, where mapRect lives.
QRectF mappedBounds(const QTransform& t, const QRectF& r)
{
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    double left = 0, right = 0, top = 0, bottom = 0;
    for (std::size_t i = 0; i < std::size(corners); ++i) {
        const double x = t.m11() * corners[i].x() + t.m21() * corners[i].y() + t.dx();
        const double y = t.m12() * corners[i].x() + t.m22() * corners[i].y() + t.dy();
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x : std::max(right, x);
        top = i == 0 ? y : std::min(top, y);
        bottom = i == 0 ? y : std::max(bottom, y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace

QRectF displayedRect(const PDFPage& page)
{
    return mappedBounds(page.transformForBox(PDFBox::Crop), paperBounds(page)).normalized();
}

QSizeF displayedSize(const PDFPage& page)
{
    return displayedRect(page).size();
}

QRectF paperBounds(const PDFPage& page)
{
    return page.boundsForBox(PDFBox::Crop).normalized();
}

QRectF cropBounds(const PDFPage& page, const QRectF& region)
{
    const QRectF shown = displayedRect(page);
    // The displayed space has y up, the region y down: the region's top edge (y = 0) is the
    // displayed rectangle's top (its largest y).
    const double x = shown.left() + region.left() * shown.width();
    const double y = shown.bottom() - (region.top() + region.height()) * shown.height();
    const QRectF displayed(x, y, region.width() * shown.width(), region.height() * shown.height());
    bool invertible = false;
    const QTransform back = page.transformForBox(PDFBox::Crop).inverted(&invertible);
    if (!invertible)
        return {};
    return back.mapRect(displayed.normalized()).normalized().intersected(paperBounds(page));
}

QRectF inside(const PDFPage& page, const QPointF& point, double width, double height)
{
    const QRectF box = paperBounds(page);
    const double w = std::min(width, box.width());
    const double h = std::min(height, box.height());
    const double x = std::min(std::max(point.x(), box.left()), box.right() - w);
    const double y = std::min(std::max(point.y() - h / 2, box.top()), box.bottom() - h);
    return {x, y, w, h};
}

}  // namespace quor
