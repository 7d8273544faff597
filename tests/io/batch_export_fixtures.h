// Documents and folders for the batch export tests, made on the spot with the engine's page
// builder: numbered text pages, scanned (image-only) pages of known Chinese and English lines,
// and pages of incompressible pictures.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace quor::test {

// count pages of the given size; page k (1-based) shows the line "第 k 页 Page k".
QByteArray numberedPages(int count, QSizeF size = QSizeF(595, 842));
// The text line of page k as numberedPages writes it.
QString numberedLine(int k);

// The lines on a scanned page, top to bottom.
QStringList scanLines();
// count image-only pages, each a 300 dpi picture of scanLines (or of nothing but paper when
// blank).
QByteArray scannedPages(int count, bool blank = false);

// count pages of 600 x 800 points, each filled by a lossless picture of coloured noise: large,
// and much smaller once stored as JPEG.
QByteArray noisyPages(int count);

// The names in folder, hidden ones included, sorted.
QStringList entries(const QString& folder);
// The hidden staging folders (".quor-...") in folder.
QStringList stagingFolders(const QString& folder);

QByteArray readFile(const QString& path);

}  // namespace quor::test
