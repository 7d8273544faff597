/*
 * Builds small PDFs in memory for export tests and inspects what an export leaves on disk. The
 * documents come in three kinds: real text lines, pictures of text, and random noise. If building
 * fails they come back as an empty byte array, so callers see a failure as missing data.
 */
#include "batch_export_fixtures.h"

#include "support/scanned_text.h"

#include "engine/pdf_builder.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cmath>

namespace quor::test {

namespace {

QByteArray imagePages(const std::vector<QImage>& images)
{
    const auto document = PDFDocument::create();
    for (const QImage& image : images) {
        const auto page = PDFPage::fromImage(image);
        // Inserting at the current page count appends, which keeps the pages in the order of the
        // images. One failed page discards the whole document.
        if (!page || !document->insertPage(page, document->pageCount())) {
            return {};
        }
    }
    return document->dataRepresentation().value_or(QByteArray());
}

}  // namespace

QString numberedLine(int k)
{
    // A single arg call replaces both markers, so 3 gives "第 3 页 Page 3".
    return QStringLiteral("第 %1 页 Page %1").arg(k);
}

QByteArray numberedPages(int count, QSizeF size)
{
    PDFBuilder builder;
    for (int k = 0; k < count; ++k) {
        builder.addPage(size);
        TextLine line;
        line.text = numberedLine(k + 1);
        // Page space has y upwards, so the baseline lies 60 points below the top edge: y 140 on a
        // 200-point page.
        line.origin = QPointF(40, size.height() - 60);
        line.size = 18;
        builder.page(k).add(line);
    }
    return builder.data().value_or(QByteArray());
}

QStringList scanLines()
{
    return {
        QStringLiteral("扫描件中的文字可以被搜索和复制。"),
        QStringLiteral("The quick brown fox jumps over the lazy dog."),
    };
}

QByteArray scannedPages(int count, bool blank)
{
    // Drawn once and repeated, so all pages show the same picture; blank passes no lines to draw.
    const QImage image = scannedText(QSizeF(595, 200), blank ? QStringList() : scanLines(), 130, 300);
    if (image.isNull()) {
        return {};
    }
    return imagePages(std::vector<QImage>(std::size_t(count), image));
}

QByteArray noisyPages(int count)
{
    PDFBuilder builder;
    // The fixed seed gives the same noise in each run, so file size comparisons are repeatable.
    // Noise barely shrinks without loss, which leaves a lossy export plenty to save.
    QRandomGenerator random(7);
    for (int k = 0; k < count; ++k) {
        QImage image(600, 800, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y) {
            uchar* row = image.scanLine(y);
            // Three bytes per RGB888 pixel, each channel random on its own.
            for (int x = 0; x < image.width() * 3; ++x) {
                row[x] = uchar(random.bounded(256));
            }
        }
        builder.addPage(QSizeF(600, 800));
        builder.page(k).add(PlacedImage{image, {}, QRectF(0, 0, 600, 800)});
    }
    return builder.data().value_or(QByteArray());
}

QStringList entries(const QString& folder)
{
    // Hidden entries must be listed, because stagingFolders looks for names that begin with a dot.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                               | QDir::NoDotAndDotDot);
    // A fixed order lets tests compare the result with a literal list.
    names.sort();
    return names;
}

QStringList stagingFolders(const QString& folder)
{
    QStringList out;
    for (const QString& name : entries(folder)) {
        if (name.startsWith(QStringLiteral(".quor-"))) {
            out << name;
        }
    }
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace quor::test
