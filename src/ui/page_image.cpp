#include "ui/page_image.h"

#include "engine/pdf_page.h"
#include "model/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace quor {

QImage renderPageImage(const PDFPage& page, qreal scale, qreal ratio)
{
    if (!(scale > 0) || !(ratio > 0))
        return QImage();
    const QSizeF size = displayedSize(page);
    qreal pixelsPerPoint = scale * ratio;
    const qreal area = size.width() * size.height();
    if (area > 0) {
        // Stay below the pixel limit, with a margin for rounding each side up.
        const qreal most = std::sqrt(qreal(kPageImagePixelLimit) * 0.98 / area);
        pixelsPerPoint = std::min(pixelsPerPoint, most);
    }
    QImage image = page.render(pixelsPerPoint, kPageImagePixelLimit);
    if (image.isNull())
        return image;
    // RGB32 is what the raster painter copies fastest onto a widget.
    image = std::move(image).convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelsPerPoint / scale);
    return image;
}

}  // namespace quor
