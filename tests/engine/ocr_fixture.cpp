/*
 * Makes the pages the recognition tests read. Known lines of text, or faint grain with no marks,
 * are drawn to an image at the dpi asked for, and imageOnlyPdf makes such an image the single page
 * of a new document and returns its bytes. The text page and the blank one are the same size in
 * points, so at equal dpi they differ only in content.
 */
#include "ocr_fixture.h"

#include "support/scanned_text.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"

#include <QTransform>

#include <cmath>

namespace quor::test {

QStringList scanLines()
{
    return {
        QStringLiteral("扫描件中的文字可以被搜索和复制。"),
        QStringLiteral("The quick brown fox jumps over the lazy dog."),
        QStringLiteral("批量导出支持拆分、图片、文本和压缩。"),
    };
}

QImage scanImage(int dpi)
{
    return scannedText(QSizeF(595, 260), scanLines(), 200, dpi);
}

QByteArray imageOnlyPdf(const QImage& image, int rotation)
{
    // Displayed upright after a clockwise /Rotate means stored turned counter-clockwise.
    QImage stored = rotation == 0 ? image : image.transformed(QTransform().rotate(-rotation));
    stored.setDotsPerMeterX(image.dotsPerMeterX());
    stored.setDotsPerMeterY(image.dotsPerMeterY());
    const auto page = PDFPage::fromImage(stored);
    const auto document = PDFDocument::create();
    // Failure here gives an empty array, as does a failed write below.
    if (!page || !document->insertPage(page, 0)) {
        return {};
    }
    document->pageAt(0)->setRotation(rotation);
    return document->dataRepresentation().value_or(QByteArray());
}

QImage blankScanImage(int dpi)
{
    // Points to pixels: 595 points at 300 dpi are 2479.17, rounded to 2479.
    const int width = int(std::lround(595.0 * dpi / 72));
    const int height = int(std::lround(260.0 * dpi / 72));
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(250, 250, 248));
    // Faint, regular grain: a scanner's paper texture, no marks.
    for (int y = 0; y < height; y += 7) {
        // The start shifts with the row, 0, 10, 9 for y 0, 7, 14, so the dots form no upright
        // columns.
        for (int x = (y * 3) % 11; x < width; x += 11) {
            image.setPixelColor(x, y, QColor(238, 238, 236));
        }
    }
    setDpi(image, dpi);
    return image;
}

}  // namespace quor::test
