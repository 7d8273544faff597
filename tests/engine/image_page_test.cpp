// Pages made from images, thumbnails, and the copying permission.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"
#include "support/engine_images.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quor {
namespace {

// A 300 x 200 pixel picture: white, a red square at the top left, a blue band at the bottom.
QImage picture()
{
    QImage image(300, 200, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill comes before painting and supplies the
    // white that later tests count as free of ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 60, 60), QColor(255, 0, 0));
    painter.fillRect(QRect(0, 180, 300, 20), QColor(0, 0, 255));
    return image;
}

TEST(ImagePage, SizedAt72DpiOrAtTheResolutionTheImageRecords)
{
    // A null image yields no page at all, rather than an empty one.
    EXPECT_EQ(PDFPage::fromImage(QImage()), nullptr);

    QImage plain = picture();
    auto page = PDFPage::fromImage(plain);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->document(), nullptr);
    // No resolution was set on this image, so one pixel becomes one point.
    EXPECT_EQ(page->boundsForBox(PDFBox::Media), QRectF(0, 0, 300, 200));

    QImage at144 = picture();
    at144.setDotsPerMeterX(5669);  // 144 dpi
    at144.setDotsPerMeterY(5669);
    auto halfSize = PDFPage::fromImage(at144);
    ASSERT_NE(halfSize, nullptr);
    const QRectF box = halfSize->boundsForBox(PDFBox::Media);
    // 5669 dots per metre is 143.99 dpi, so 300 pixels come to 300 * 72 / 143.99 = 150.006 points;
    // the tolerance absorbs that rounding.
    EXPECT_NEAR(box.width(), 150, 0.1);
    EXPECT_NEAR(box.height(), 100, 0.1);
}

TEST(ImagePage, DrawsThePictureUprightAndSurvivesInsertionAndSaving)
{
    auto document = PDFDocument::create();
    auto page = PDFPage::fromImage(picture());
    ASSERT_TRUE(document->insertPage(page, 0));
    auto read = PDFDocument::fromData(*document->dataRepresentation());
    ASSERT_NE(read, nullptr);
    // The page in memory and the one read back must both pass, so a fault in writing shows apart
    // from one in drawing.
    for (const auto& shown : {page, read->pageAt(0)}) {
        const QImage image = shown->render(1.0);
        // The sampled area lies 5 pixels inside the 60 x 60 square and holds 2500 pixels, which
        // leaves 100 for blurred or shifted ones.
        ASSERT_EQ(image.size(), QSize(300, 200));
        // Red at the top left, blue along the bottom, white elsewhere.
        EXPECT_GT(test::pixelsNear(image, QRect(5, 5, 50, 50), QColor(255, 0, 0), 30), 2400);
        EXPECT_GT(test::pixelsNear(image, QRect(5, 183, 290, 14), QColor(0, 0, 255), 30), 3900);
        EXPECT_EQ(test::inkPixels(image, QRect(80, 20, 200, 140)), 0);
    }
    test::saveForViewing(read->pageAt(0)->render(1.0), "image-page");
}

TEST(ImagePage, TransparentPartsShowWhitePaper)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The temporary painter is destroyed at the end of the statement, so painting has finished
    // before the image is turned into a page.
    QPainter(&image).fillRect(QRect(0, 0, 20, 40), QColor(0, 128, 0));
    auto page = PDFPage::fromImage(image);
    ASSERT_NE(page, nullptr);
    const QImage shown = page->render(1.0);
    EXPECT_GT(test::pixelsNear(shown, QRect(2, 2, 16, 36), QColor(0, 128, 0), 30), 500);
    // Qt::transparent has black colour channels, so this half would count as ink if the alpha were
    // dropped.
    EXPECT_EQ(test::inkPixels(shown, QRect(22, 2, 16, 36)), 0);
}

TEST(ImagePage, JpegKeepsItsBytesAndItsTurnThroughCopyingAndSaving)
{
    QByteArray jpeg;
    {
        // The inner block destroys the writer and the buffer before the bytes they wrote into jpeg
        // are used.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(95);
        ASSERT_TRUE(writer.write(picture()));
    }
    // Stored 300 x 200, shown turned a quarter clockwise on a 100 x 150 point page.
    auto page = PDFPage::fromJpeg(jpeg, QSizeF(100, 150), QImageIOHandler::TransformationRotate90);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->boundsForBox(PDFBox::Media), QRectF(0, 0, 100, 150));
    // The turn is not reported as page rotation; the size passed in is already that of the turned
    // picture.
    EXPECT_EQ(page->rotation(), 0);

    auto document = PDFDocument::create();
    // Inserting a copy leaves the first page outside the document, so the loop below checks both
    // it and the saved copy.
    ASSERT_TRUE(document->insertPage(page->copy(), 0));
    const QByteArray saved = document->dataRepresentation().value_or(QByteArray());
    // The exact bytes must appear in the file, which rules out encoding the picture again.
    EXPECT_TRUE(saved.contains(jpeg));
    // Everything besides the JPEG has to fit in 2048 bytes, far too few for the 180000 bytes of
    // decoded RGB pixels.
    EXPECT_LT(saved.size(), jpeg.size() + 2048);
    auto read = PDFDocument::fromData(saved);
    ASSERT_NE(read, nullptr);
    for (const auto& shown : {page, read->pageAt(0)}) {
        const QImage image = shown->render(2.0);
        // At scale 2 the 100 x 150 point page gives one pixel per stored pixel. A clockwise
        // quarter turn takes stored (x, y) to (199 - y, x), so the red square covers x 140 to 199
        // and the blue band x 0 to 19.
        ASSERT_EQ(image.size(), QSize(200, 300));
        // The red square now at the top right, the blue band down the left side.
        EXPECT_GT(test::pixelsNear(image, QRect(145, 5, 50, 50), QColor(255, 0, 0), 40), 2300);
        EXPECT_GT(test::pixelsNear(image, QRect(3, 5, 14, 290), QColor(0, 0, 255), 40), 3800);
        EXPECT_EQ(test::inkPixels(image, QRect(40, 70, 140, 200)), 0);
    }
    test::saveForViewing(read->pageAt(0)->render(2.0), "image-page-jpeg-turned");
}

TEST(Thumbnail, FitsTheSizeKeepingTheDisplayedAspect)
{
    auto page = PDFPage::blank();
    // The width is the limit here: 119 / 595 = 0.2, and 842 * 0.2 = 168.4 is rounded up to 169.
    EXPECT_EQ(page->thumbnail({119, 500}).size(), QSize(119, 169));
    page->setRotation(90);
    // Turned, the page is 842 x 595, so the height now limits it: 842 * 100 / 595 = 141.5, giving
    // 142.
    EXPECT_EQ(page->thumbnail({200, 100}).size(), QSize(142, 100));
    EXPECT_TRUE(page->thumbnail({0, 0}).isNull());
}

TEST(Permissions, CopyingFollowsTheDocumentPermissions)
{
    EXPECT_TRUE(test::openCorpus("001-trivial/minimal-document.pdf")->allowsCopying());
    const QString qpdf = QStandardPaths::findExecutable("qpdf");
    if (qpdf.isEmpty())
        GTEST_SKIP() << "qpdf is needed to make an encrypted file";
    QTemporaryDir dir;
    const QString restricted = dir.filePath("restricted.pdf");
    // The option --extract=n withdraws the permission to extract content. The call waits for qpdf
    // to end, so the file can be opened straight after.
    QProcess::execute(qpdf, {"--encrypt", "", "owner", "256", "--extract=n", "--",
                             test::corpusPath("001-trivial/minimal-document.pdf"), restricted});
    auto document = PDFDocument::fromFile(restricted);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->isEncrypted());
    EXPECT_FALSE(document->allowsCopying());
    // Refusing copying does not keep the pages from being counted.
    EXPECT_EQ(document->pageCount(), 1);

    // A file that needs a password still opens as a document, so that it can be refused as
    // encrypted rather than as unreadable.
    const QString locked = dir.filePath("locked.pdf");
    QProcess::execute(qpdf, {"--encrypt", "secret", "owner", "256", "--",
                             test::corpusPath("001-trivial/minimal-document.pdf"), locked});
    auto lockedDocument = PDFDocument::fromFile(locked);
    ASSERT_NE(lockedDocument, nullptr);
    EXPECT_TRUE(lockedDocument->isEncrypted());
}

}  // namespace
}  // namespace quor
