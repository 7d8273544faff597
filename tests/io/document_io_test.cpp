// Reading PDF files and importing images: every refusal with its exact message, images taken
// by lower-cased extension, and an imported image checked by drawing its page.
#include "engine/pdf_page.h"
#include "io/document_io.h"
#include "io/image_decoding.h"
#include "io/paper_error.h"
#include "io_fixtures.h"
#include "support/paper_failure.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QTransform>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace quor {
namespace {

using test::copyCorpusFile;
using test::writeBytes;

const QString kEncrypted = QStringLiteral("当前原型不处理加密 PDF。请打开未加密的文件。");
const QString kNoPages = QStringLiteral("这份 PDF 没有可显示的页面。");

QString unreadable(const QString& name)
{
    return QStringLiteral("无法读取「") + name + QStringLiteral("」。请检查文件格式和访问权限。");
}

QString unreadableImage(const QString& name)
{
    return QStringLiteral("无法读取图片「") + name + QStringLiteral("」。");
}

using Reader = std::function<std::shared_ptr<PDFDocument>(const QString&)>;

// The message the call fails with, or "(no failure)".
QString failureOf(const Reader& reader, const QString& path)
{
    return test::paperFailure([&] { reader(path); });
}

TEST(DocumentReading, RefusesWhatItCannotShowWithTheExactMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const QByteArray png = test::encodedImage(test::markerImage(40, 20), "PNG");
    writeBytes(folder + "/notes.pdf", "Just some text, typed into a file named like a PDF.\n");
    writeBytes(folder + "/empty.pdf", {});
    writeBytes(folder + "/scan.tiff", png);
    writeBytes(folder + "/scan.gif", png);
    writeBytes(folder + "/scan", png);
    writeBytes(folder + "/nopages.pdf", test::pdfWithoutPages());
    ASSERT_TRUE(QDir(folder).mkdir("folder.pdf"));
    copyCorpusFile("005-libreoffice-writer-password/libreoffice-writer-password.pdf", folder,
                   "locked.pdf");

    struct Case {
        const char* name;
        QString expected;
    };
    const Case cases[] = {
        {"missing.pdf", unreadable("missing.pdf")},
        {"notes.pdf", unreadable("notes.pdf")},
        {"empty.pdf", unreadable("empty.pdf")},
        {"folder.pdf", unreadable("folder.pdf")},
        // Not one of the image extensions: read as PDF, whatever the bytes are.
        {"scan.tiff", unreadable("scan.tiff")},
        {"scan.gif", unreadable("scan.gif")},
        {"scan", unreadable("scan")},
        {"locked.pdf", kEncrypted},
        {"nopages.pdf", kNoPages},
    };
    for (const Case& c : cases) {
        const QString path = folder + "/" + c.name;
        EXPECT_EQ(failureOf(DocumentIO::read, path), c.expected) << c.name;
        EXPECT_EQ(failureOf(DocumentIO::importFile, path), c.expected) << "import " << c.name;
    }
}

TEST(DocumentReading, EncryptedWithoutOpenPasswordIsRefusedToo)
{
    // A document encrypted with an empty user password opens without asking; it is refused
    // all the same. The fixture is written by qpdf (installed by the setup script).
    QTemporaryDir dir;
    const QString plain = copyCorpusFile("001-trivial/minimal-document.pdf", dir.path(), "p.pdf");
    const QString locked = dir.path() + "/owner-only.pdf";
    const QString command = QStringLiteral("qpdf --encrypt '' owner 256 -- '%1' '%2'")
                                .arg(plain, locked);
    if (std::system(command.toLocal8Bit().constData()) != 0)
        GTEST_SKIP() << "qpdf is not available to write the fixture";
    EXPECT_EQ(failureOf(DocumentIO::read, locked), kEncrypted);
}

TEST(DocumentReading, FileWithoutReadPermissionGivesMessageA)
{
    QTemporaryDir dir;
    const QString path = copyCorpusFile("001-trivial/minimal-document.pdf", dir.path(), "a.pdf");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    const QString expected = unreadable("a.pdf");
    if (::geteuid() != 0) {
        EXPECT_EQ(failureOf(DocumentIO::read, path), expected);
        return;
    }
    // Root reads any file. A child process that gives up root sees what an ordinary user sees.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    EXPECT_EXIT(
        {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                std::_Exit(2);
            const QString message = failureOf(DocumentIO::read, path);
            if (message != expected)
                fprintf(stderr, "got: %s\n", message.toUtf8().constData());
            std::_Exit(message == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DocumentReading, ReadsAPdfFromMemoryWithAllItsPages)
{
    QTemporaryDir dir;
    const QString path = copyCorpusFile("004-pdflatex-4-pages/pdflatex-4-pages.pdf", dir.path(),
                                        "four.pdf");
    std::shared_ptr<PDFDocument> document = DocumentIO::read(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), 4);
    // The document lives in memory: the file may go away.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(document->pageAt(3));
    EXPECT_FALSE(document->pageAt(3)->string().isEmpty());
}

// The imported page drawn: same shape as the expected (upright) image and the same colours on
// a 4 x 4 grid of points, none of them near an edge between colours.
void expectPageShows(PDFDocument& document, const QImage& expected, const QString& name)
{
    ASSERT_EQ(document.pageCount(), 1) << name.toStdString();
    std::shared_ptr<PDFPage> page = document.pageAt(0);
    ASSERT_TRUE(page);
    const QRectF box = page->boundsForBox(PDFBox::Crop).normalized();
    EXPECT_NEAR(box.width() / box.height(), double(expected.width()) / expected.height(), 0.02);
    const QImage drawn = page->render(200.0 / box.width());
    ASSERT_FALSE(drawn.isNull());
    if (const QByteArray keep = qgetenv("QUOR_TEST_RENDER_DIR"); !keep.isEmpty())
        drawn.save(QString::fromLocal8Bit(keep) + "/import-" + name + ".png");
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double fx = (i + 0.5) / 4;
            const double fy = (j + 0.5) / 4;
            const QColor want = expected.pixelColor(int(fx * expected.width()), int(fy * expected.height()));
            const QColor got = drawn.pixelColor(int(fx * drawn.width()), int(fy * drawn.height()));
            const int distance = std::abs(got.red() - want.red()) + std::abs(got.green() - want.green())
                + std::abs(got.blue() - want.blue());
            EXPECT_LT(distance, 90) << name.toStdString() << " at " << fx << "," << fy << ": "
                                    << got.name().toStdString() << " instead of "
                                    << want.name().toStdString();
        }
    }
}

// A JPEG whose pixels are stored sideways with an orientation tag saying how to show them.
QByteArray sidewaysJpeg(const QImage& stored)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    EXPECT_TRUE(writer.write(stored));
    return bytes;
}

TEST(ImageImport, ImagesByLowerCasedExtensionBecomeOnePageDocuments)
{
    QTemporaryDir dir;
    const QImage image = test::markerImage(120, 80);
    const QByteArray heic = test::heicPicture(QStringLiteral("marker-120x80.heic"));
    ASSERT_FALSE(heic.isEmpty());
    const struct {
        const char* name;
        QByteArray bytes;
        QImage shown;
    } cases[] = {
        {"scan.png", test::encodedImage(image, "PNG"), image},
        {"SCAN.JPG", test::encodedImage(image, "JPG"), image},
        {"Photo.jpeg", test::encodedImage(image, "JPG"), image},
        {"photo.Heic", heic, image},
        {"photo.HEIF", heic, image},
        // Shown upright, as the camera's orientation tag says: turned a quarter clockwise.
        {"sideways.jpg", sidewaysJpeg(image), image.transformed(QTransform().rotate(90))},
    };
    for (const auto& c : cases) {
        const QString path = dir.path() + "/" + c.name;
        writeBytes(path, c.bytes);
        std::shared_ptr<PDFDocument> document;
        ASSERT_NO_THROW(document = DocumentIO::importFile(path)) << c.name;
        ASSERT_TRUE(document);
        EXPECT_FALSE(document->isEncrypted());
        expectPageShows(*document, c.shown, QString::fromLatin1(c.name).toLower());
    }
}

TEST(ImageImport, CorpusImagesImport)
{
    for (const char* relative : {"007-imagemagick-images/smile.jpg", "007-imagemagick-images/smile.png"}) {
        std::shared_ptr<PDFDocument> document = DocumentIO::importFile(test::corpusFile(relative));
        ASSERT_TRUE(document);
        EXPECT_EQ(document->pageCount(), 1) << relative;
    }
}

TEST(ImageImport, UndecodableImagesGiveTheImageMessage)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    writeBytes(folder + "/broken.png", "not a picture");
    writeBytes(folder + "/empty.jpg", {});
    writeBytes(folder + "/broken.heic", QByteArray("\0\0\0\x18" "ftypheic", 12) + "garbage");
    // A PDF named like an image is an image that cannot be decoded.
    copyCorpusFile("001-trivial/minimal-document.pdf", folder, "page.jpeg");
    // A valid PNG of 10,001 x 10,001 pixels in a few kilobytes: refused before decoding.
    writeBytes(folder + "/bomb.png", test::blackBitmapPng(10'001, 10'001));
    const char* const names[] = {"broken.png", "empty.jpg", "broken.heic", "page.jpeg",
                                 "bomb.png", "missing.png"};
    for (const char* name : names) {
        EXPECT_EQ(failureOf(DocumentIO::importFile, folder + "/" + name), unreadableImage(name))
            << name;
    }
}

TEST(ImageImport, PixelLimitIsCheckedBeforeDecoding)
{
    // Just inside and just outside the limit, with images that cost almost nothing to decode.
    EXPECT_FALSE(decodeImage(test::blackBitmapPng(10'000, 10'000)).isNull());
    EXPECT_TRUE(decodeImage(test::blackBitmapPng(10'000, 10'001)).isNull());
}

}  // namespace
}  // namespace quor
