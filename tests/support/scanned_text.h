// Scanner-like pictures for text recognition tests: lines of body text set in the program's
// embedded font and rasterised, with the resolution recorded in the image.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QStringList>

namespace quor::test {

// Records dpi as the image's resolution.
void setDpi(QImage& image, int dpi);

// A page of the given size in points with the lines in text of size points (12 unless given)
// at x = 60, the first baseline at firstBaseline (page space, y up) and each next one 40
// points lower (twice the size for text above 20 points), drawn at dpi. No lines give white
// paper. Null when the page cannot be built.
QImage scannedText(QSizeF page, const QStringList& lines, double firstBaseline, int dpi,
                   double size = 12);

}  // namespace quor::test
