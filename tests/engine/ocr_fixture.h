// Scanned-page fixtures for the text recognition tests: known Chinese and English lines set in
// the program's embedded font, rasterised, and put back as image-only pages (no text layer),
// like the output of a scanner.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace quor::test {

// The lines on the scanned page, top to bottom, in 12-point body text.
QStringList scanLines();

// The scanned page as an image at dpi (white paper, black text), 595 points wide.
QImage scanImage(int dpi = 300);

// A one-page PDF whose page is only the image. rotation: the page's /Rotate; the image is
// stored turned the other way so the page is displayed upright.
QByteArray imageOnlyPdf(const QImage& image, int rotation = 0);

// A page of a blank scan: white with faint paper grain, at dpi.
QImage blankScanImage(int dpi = 300);

}  // namespace quor::test
