/*
 * Examines rendered images pixel by pixel and writes them out as PNG files. Counting and bounding
 * share one threshold for ink, while pixelsNear compares with a given colour instead. Areas are
 * clipped to the image first, so callers may pass rectangles that reach beyond it.
 */
#include "support/engine_images.h"

#include <QColor>
#include <QDir>

#include <cstdlib>

namespace quor::test {

namespace {

bool isInk(QRgb pixel)
{
    // One darker channel is enough: yellow (255, 255, 0) is ink, while light grey (200, 200, 200)
    // is not. Alpha is ignored.
    return qRed(pixel) < 200 || qGreen(pixel) < 200 || qBlue(pixel) < 200;
}

}  // namespace

int inkPixels(const QImage& image, const QRect& area)
{
    // An area outside the image gives an empty rectangle, whose bottom lies above its top, so the
    // loops do not run.
    const QRect r = area.intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += isInk(image.pixel(x, y)) ? 1 : 0;
    return count;
}

int inkPixels(const QImage& image)
{
    return inkPixels(image, image.rect());
}

QRect inkBounds(const QImage& image)
{
    // The bounds start inverted, so the first ink pixel sets all four; right stays -1 on a blank
    // image.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int pixelsNear(const QImage& image, const QRect& area, QColor color, int tolerance)
{
    const QRect r = area.intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - color.red()) <= tolerance && std::abs(qGreen(p) - color.green()) <= tolerance
                && std::abs(qBlue(p) - color.blue()) <= tolerance)
                ++count;
        }
    return count;
}

QString saveForViewing(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(QUOR_BINARY_DIR "/test-output");
    QDir().mkpath(folder);
    const QString path = folder + "/" + name + ".png";
    image.save(path);
    return path;
}

}  // namespace quor::test
