// Files for the io tests: corpus copies, hand-written PDFs, images made on the spot (PNG and
// JPEG through Qt) and the HEIC pictures kept in tests/io/pictures.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace quor::test {

// Absolute path of a file of the public corpus.
QString corpusFile(const QString& relative);

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
// Copies a corpus file into folder under name and gives the copy's path.
QString copyCorpusFile(const QString& relative, const QString& folder, const QString& name);

// A valid PDF whose page tree is empty (/Count 0).
QByteArray pdfWithoutPages();

// width x height: the top quarter pure green, below it the left half pure red and the right
// half pure blue, so that any turn or mirror shows.
QImage markerImage(int width, int height);
// The image encoded in a format Qt writes ("PNG", "JPG").
QByteArray encodedImage(const QImage& image, const char* format);
// A HEIC picture of tests/io/pictures (made once with libheif's HEVC encoder, see
// tests/io/pictures/README.md; encoding at test time would run x265, which loses memory).
QByteArray heicPicture(const QString& name);
// A valid one-bit grayscale PNG of width x height, all black; a few kilobytes even when it
// decodes to a huge image.
QByteArray blackBitmapPng(int width, int height);

// Names (not paths) of the entries in folder, hidden ones included.
QStringList folderEntries(const QString& folder);

}  // namespace quor::test
