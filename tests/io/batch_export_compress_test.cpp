// The compressed export: every page becomes one JPEG picture at most 110 dpi and 1684 pixels
// on its longer side, on a page of the displayed size; the copy is read back and counted, and
// a whole-document copy that is not smaller than the original is refused.
#include "batch_export_fixtures.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/batch_export.h"
#include "io/document_io.h"
#include "io/paper_error.h"
#include "support/paper_failure.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quor {
namespace {

// The pixel sizes of the pictures in the file, in page order.
std::vector<QSize> pictureSizes(const QByteArray& pdf)
{
    std::vector<QSize> sizes;
    static const QRegularExpression image(QStringLiteral("/Subtype /Image /Width (\\d+) /Height (\\d+)"));
    auto it = image.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        const auto match = it.next();
        sizes.emplace_back(match.captured(1).toInt(), match.captured(2).toInt());
    }
    return sizes;
}

TEST(BatchExportCompress, PagesBecomePicturesOfTheDisplayedSize)
{
    // Page 1: a 600 x 800 point picture of noise; page 2: a 300 x 200 point page turned a
    // quarter; page 3: a page whose longer side limits the resolution.
    const auto document = PDFDocument::fromData(test::noisyPages(1));
    ASSERT_TRUE(document);
    const auto small = PDFDocument::fromData(test::numberedPages(1, QSizeF(300, 200)));
    const auto tall = PDFDocument::fromData(test::numberedPages(1, QSizeF(600, 1800)));
    ASSERT_TRUE(small && tall);
    ASSERT_TRUE(document->insertPage(small->pageAt(0)->copy(), 1));
    ASSERT_TRUE(document->insertPage(tall->pageAt(0)->copy(), 2));
    document->pageAt(1)->setRotation(90);
    ASSERT_EQ(document->pageAt(0)->boundsForBox(PDFBox::Media).size(), QSizeF(600, 800));
    const QByteArray data = document->dataRepresentation().value();

    QTemporaryDir parent;
    const QString target = parent.filePath(QStringLiteral("压缩"));
    BatchExport{BatchFormat::compress, {0, 1, 2}, 1}.write(data, target);
    ASSERT_EQ(test::entries(target), QStringList{QStringLiteral("Compressed.pdf")});
    const QString path = QDir(target).filePath(QStringLiteral("Compressed.pdf"));
    const QByteArray bytes = test::readFile(path);
    EXPECT_LT(bytes.size(), data.size());

    // 600 x 800 points at 110 dpi: 917 x 1223; 200 x 300 (turned) at 110 dpi: 306 x 459;
    // 600 x 1800 limited by 1684 / 1800: 562 x 1684.
    const std::vector<QSize> want = {QSize(917, 1223), QSize(306, 459), QSize(562, 1684)};
    EXPECT_EQ(pictureSizes(bytes), want);

    const auto copy = DocumentIO::read(path);
    ASSERT_EQ(copy->pageCount(), 3);
    const QSizeF sizes[] = {QSizeF(600, 800), QSizeF(200, 300), QSizeF(600, 1800)};
    for (int k = 0; k < 3; ++k) {
        const auto page = copy->pageAt(k);
        EXPECT_EQ(page->rotation(), 0);
        EXPECT_EQ(page->boundsForBox(PDFBox::Media), QRectF(QPointF(0, 0), sizes[k]));
        EXPECT_TRUE(page->string().trimmed().isEmpty());
    }
    // The picture fills the page: the turned page's text line now runs down its left side.
    const QImage shown = copy->pageAt(1)->render(1);
    ASSERT_EQ(shown.size(), QSize(200, 300));
    const QImage original = document->pageAt(1)->render(1);
    int differing = 0;
    for (int y = 0; y < 300; y += 3) {
        for (int x = 0; x < 200; x += 3) {
            differing += std::abs(qGray(shown.pixel(x, y)) - qGray(original.pixel(x, y))) > 96 ? 1 : 0;
        }
    }
    EXPECT_LT(differing, 60);
}

TEST(BatchExportCompress, ATypicalA4PageIs910By1287Pixels)
{
    QTemporaryDir parent;
    const QString target = parent.filePath(QStringLiteral("out"));
    // Only some pages: the size is not compared, although text pages grow as pictures.
    BatchExport{BatchFormat::compress, {1}, 1}.write(test::numberedPages(2), target);
    const QByteArray bytes = test::readFile(QDir(target).filePath(QStringLiteral("Compressed.pdf")));
    EXPECT_EQ(pictureSizes(bytes), std::vector<QSize>{QSize(910, 1287)});
}

TEST(BatchExportCompress, WholeDocumentThatDoesNotShrinkIsRefused)
{
    QTemporaryDir parent;
    EXPECT_EQ(test::paperFailure([&] {
                  BatchExport{BatchFormat::compress, {0, 1}, 1}.write(test::numberedPages(2),
                                                                      parent.filePath(QStringLiteral("out")));
              }),
              QStringLiteral("压缩后文件没有变小，已保留原件，不生成副本。"));
    EXPECT_TRUE(test::entries(parent.path()).isEmpty());
}

}  // namespace
}  // namespace quor
