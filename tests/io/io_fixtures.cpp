/*
 * Supplies the io tests with input by reading and copying stored files and by building small PDFs
 * and PNGs in memory. A file or encoding failure is recorded as a non-fatal test failure and the
 * helper still returns, so the calling test runs on with empty or incomplete data. The hand-built
 * formats depend on exact bytes: PDF offsets are measured while the text grows, and PNG chunks get
 * their lengths and checksums from their final content.
 */
#include "io_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>

namespace quor::test {

QString corpusFile(const QString& relative)
{
    // The macro must expand to a string literal, because it is joined to the slash at compile
    // time.
    return QStringLiteral(QUOR_CORPUS_DIR "/") + relative;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Opening with WriteOnly empties an existing file first, and a short write counts as a failure
    // like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QString copyCorpusFile(const QString& relative, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    // If the corpus file cannot be read, an empty copy is still written and its path returned; the
    // failure is already recorded by then.
    writeBytes(path, readBytes(corpusFile(relative)));
    return path;
}

QByteArray pdfWithoutPages()
{
    QByteArray pdf = "%PDF-1.4\n";
    // Each offset is taken just before its object is appended. Here it is 9, the length of the
    // header line, and the page tree then starts at 58; editing the text above moves both without
    // further changes.
    const qsizetype catalog = pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const qsizetype pages = pdf.size();
    pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const qsizetype xref = pdf.size();
    // Cross-reference entries must be exactly 20 bytes, which is why a space stands before each
    // newline and the offsets below are padded to ten digits.
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    pdf += QByteArray::number(catalog).rightJustified(10, '0') + " 00000 n \n";
    pdf += QByteArray::number(pages).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref)
        + "\n%%EOF\n";
    return pdf;
}

QImage markerImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QColor colour = y < height / 4 ? QColor(0, 255, 0)
                : x < width / 2                  ? QColor(255, 0, 0)
                                                 : QColor(0, 0, 255);
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

QByteArray encodedImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, 95))
        ADD_FAILURE() << "cannot encode " << format;
    return bytes;
}

QByteArray heicPicture(const QString& name)
{
    return readBytes(QStringLiteral(QUOR_IO_PICTURES_DIR "/") + name);
}

namespace {

quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes)
        crc = table[(crc ^ static_cast<quint8>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    // The checksum covers type and data while the length counts the data alone, so IEND has length
    // 0 but still a checksum over its four letters.
    const QByteArray body = QByteArray(type) + data;
    return bigEndian(static_cast<quint32>(data.size())) + body + bigEndian(crc32(body));
}

}  // namespace

QByteArray blackBitmapPng(int width, int height)
{
    QByteArray header = bigEndian(static_cast<quint32>(width)) + bigEndian(static_cast<quint32>(height));
    header += QByteArray("\x01\x00\x00\x00\x00", 5);  // 1 bit grey, deflate, no filter, no interlace
    // Bits are rounded up to whole bytes: a width of 10 gives 1 + 17 / 8 = 3 bytes per row.
    const qsizetype rowBytes = 1 + (width + 7) / 8;  // filter byte + bits
    // Zero serves both as the filter byte for an unfiltered row and as eight black pixels.
    const QByteArray raw(rowBytes * height, '\0');
    const QByteArray deflated = qCompress(raw, 9).mid(4);  // a zlib stream after Qt's size prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", deflated)
        + chunk("IEND", {});
}

QStringList folderEntries(const QString& folder)
{
    // The System flag also brings in dangling links, which would otherwise be left out of the
    // list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
}

}  // namespace quor::test
