// The pixel layouts the image encoders write directly: 8-bit RGB rows or 8-bit gray rows.
#pragma once

#include <QImage>

namespace quor::ImageEncoding {

// The image as RGB888, or as Grayscale8 when it is gray without alpha; the image itself when
// it is in one of those formats already (no copy).
inline QImage encodable(const QImage& image)
{
    if (image.format() == QImage::Format_RGB888 || image.format() == QImage::Format_Grayscale8) {
        return image;
    }
    if (image.isGrayscale() && !image.hasAlphaChannel()) {
        return image.convertToFormat(QImage::Format_Grayscale8);
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace quor::ImageEncoding
