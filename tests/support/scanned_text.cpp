/*
 * Builds a one-page PDF from lines of text and renders that page to an image stamped with the
 * resolution it was drawn at.
 */
#include "support/scanned_text.h"

#include "engine/pdf_builder.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"

#include <algorithm>
#include <cmath>

namespace quor::test {

void setDpi(QImage& image, int dpi)
{
    // An inch is 0.0254 m, so 300 dpi is stored as 11811 dots per metre.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
}

QImage scannedText(QSizeF page, const QStringList& lines, double firstBaseline, int dpi,
                   double size)
{
    const double gap = std::max(40.0, 2 * size);
    PDFBuilder builder;
    builder.addPage(page);
    for (int k = 0; k < lines.size(); ++k) {
        TextLine line;
        line.text = lines[k];
        line.origin = QPointF(60, firstBaseline - gap * k);
        line.size = size;
        builder.page(0).add(line);
    }
    const auto document = builder.document();
    if (!document || document->pageCount() != 1) {
        return {};
    }
    // Page space has 72 points to the inch, so 144 dpi renders at scale 2.
    QImage image = document->pageAt(0)->render(dpi / 72.0);
    setDpi(image, dpi);
    return image;
}

}  // namespace quor::test
