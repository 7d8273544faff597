// Test helpers for written text: what another viewer (poppler's command-line tools) makes of
// a PDF, and simple measures on rendered pages.
// Images: page renders (RGB888), origin top left. Threading: the test's thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

#include <vector>

namespace quor::test {

// Writes bytes to a fresh file in a folder kept for the test run and gives its path.
QString writeTemporary(const QByteArray& bytes, const QString& name);

// pdftotext of one page (1-based; 0 = all pages), plain UTF-8 text; empty on failure.
QString popplerText(const QString& pdf, int page = 0);

// A word of pdftotext -bbox: its text and box in points (origin top left).
struct PopplerWord {
    QString text;
    QRectF box;
};
std::vector<PopplerWord> popplerWords(const QString& pdf, int page);

// pdftoppm of one page (1-based) at dpi; a null image on failure.
QImage popplerRender(const QString& pdf, int page, int dpi);

// pdffonts output (the table lines after the header).
QString popplerFonts(const QString& pdf);

// Pixels in rect whose grey level is below darkerThan (160: ink of text and lines; 245: any
// paint at all on white).
int inkPixels(const QImage& image, const QRect& rect, int darkerThan = 160);

// The mean absolute difference (0..255) of two images' grey levels over rect, both images
// blurred over 3 x 3 pixels first so that anti-aliasing differences count little.
double meanDifference(const QImage& a, const QImage& b, const QRect& rect);

// Saves image beside the test binary under name (for looking at it) and gives the path.
QString keepImage(const QImage& image, const QString& name);

// Page space (y up, page height h) to image pixels (y down) at scale.
QRect toPixels(const QRectF& pageRect, double pageHeight, double scale);

}  // namespace quor::test
