/*
 * Copies a gray page into a Leptonica image, rotates it there and copies the result into a new
 * QImage of the same size. The back() overloads undo that rotation on coordinates and build on
 * each other: a box goes through its corners, a line through its baseline ends, its box and its
 * words' boxes.
 */
#include "engine/ocr/page_turn.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quor::ocr {

// Reads one byte per pixel, so page must be in an 8-bit gray format.
QImage turnedPage(const QImage& page, double angle)
{
    Pix* pix = pixCreate(page.width(), page.height(), 8);
    if (!pix) {
        return {};
    }
    const int wpl = pixGetWpl(pix);
    l_uint32* data = pixGetData(pix);
    const int width = page.width();
    const int height = page.height();
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = page.constScanLine(y);
        l_uint32* line = data + std::ptrdiff_t(y) * wpl;
        for (int x = 0; x < width; ++x) {
            // Leptonica packs pixels into 32-bit words whose byte order depends on the machine, so
            // the macro places each byte; a plain row copy could scramble them.
            SET_DATA_BYTE(line, x, row[x]);
        }
    }
    Pix* turned = pixRotate(pix, float(angle), L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0);
    pixDestroy(&pix);
    if (!turned) {
        return {};
    }
    QImage result;
    // The copy below relies on this depth and size; anything else leaves the result null.
    if (pixGetDepth(turned) == 8 && pixGetWidth(turned) == width
        && pixGetHeight(turned) == height) {
        result = QImage(width, height, QImage::Format_Grayscale8);
        const int turnedWpl = pixGetWpl(turned);
        const l_uint32* turnedData = pixGetData(turned);
        for (int y = 0; y < height; ++y) {
            unsigned char* row = result.scanLine(y);
            const l_uint32* line = turnedData + std::ptrdiff_t(y) * turnedWpl;
            for (int x = 0; x < width; ++x) {
                row[x] = static_cast<unsigned char>(GET_DATA_BYTE(line, x));
            }
        }
    }
    pixDestroy(&turned);
    return result;
}

QPointF PageTurn::back(const QPointF& p) const
{
    // With y down a positive angle turns clockwise, so the negative one undoes it: for a quarter
    // turn about (0, 0), (0, 10) goes back to (10, 0).
    const double c = std::cos(-angle);
    const double s = std::sin(-angle);
    const QPointF d = p - centre;
    return centre + QPointF(c * d.x() - s * d.y(), s * d.x() + c * d.y());
}

QRectF PageTurn::back(const QRectF& box) const
{
    const QPointF corners[] = {back(box.topLeft()), back(box.topRight()),
                               back(box.bottomLeft()), back(box.bottomRight())};
    double left = corners[0].x();
    double right = left;
    double top = corners[0].y();
    double bottom = top;
    for (const QPointF& c : corners) {
        left = std::min(left, c.x());
        right = std::max(right, c.x());
        top = std::min(top, c.y());
        bottom = std::max(bottom, c.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void PageTurn::back(RecognisedLine& line) const
{
    // The baseline ends must be taken before line.box is replaced, as they lie on the old box's
    // sides.
    const QPointF left = back(QPointF(line.box.left(), line.baselineLeft));
    const QPointF right = back(QPointF(line.box.right(), line.baselineRight));
    line.box = back(line.box);
    const double slope =
        right.x() != left.x() ? (right.y() - left.y()) / (right.x() - left.x()) : 0;
    // The new box's sides differ from the turned ends, so the baseline is extended to them: from
    // (10, 100) at slope 0.1, a left side at 8 gives 99.8.
    line.baselineLeft = left.y() + slope * (line.box.left() - left.x());
    line.baselineRight = left.y() + slope * (line.box.right() - left.x());
    for (RecognisedWord& word : line.words) {
        word.box = back(word.box);
    }
}

}  // namespace quor::ocr
