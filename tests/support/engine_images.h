// Test helpers for looking at rendered pages: where the ink is, and saving images for a
// person to look at.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace quor::test {

// Pixels in the rectangle (image pixels) that are clearly not white.
int inkPixels(const QImage& image, const QRect& area);
int inkPixels(const QImage& image);
// The bounding box of non-white pixels; null when the image is blank.
QRect inkBounds(const QImage& image);
// Pixels in the rectangle whose colour is near the given one.
int pixelsNear(const QImage& image, const QRect& area, QColor color, int tolerance = 40);
// Saves the image under <build>/test-output/<name>.png and gives the path.
QString saveForViewing(const QImage& image, const QString& name);

}  // namespace quor::test
