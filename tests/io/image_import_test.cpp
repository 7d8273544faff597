// Importing photographs: a JPEG file keeps its coded picture in the page as it is, without its
// metadata (so a copy costs about the picture's size and says nothing of where it was taken),
// shows upright under every orientation tag and keeps the page size the decoded
// picture gives; JPEG files that PDF readers would draw differently from the decoder, and HEIC
// files, are decoded and stored again; the pixel limit holds before anything is decoded.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/document_io.h"
#include "io/image_decoding.h"
#include "io/paper_error.h"
#include "io_fixtures.h"
#include "support/engine_images.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace quor {
namespace {

// A photograph-like picture: smooth colour gradients, shapes with sharp edges, a line of text
// and a little grain, so that neither JPEG nor lossless compression has it easy.
QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 28) - 8;
            row[x] = qRgb(std::clamp(40 + 200 * x / width + grain, 0, 255),
                          std::clamp(60 + 160 * y / height + grain, 0, 255),
                          std::clamp(200 - 150 * x / width + grain, 0, 255));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(230, 40, 30));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(width * 0.1, height * 0.15, width * 0.3, height * 0.4));
    painter.fillRect(QRectF(width * 0.6, height * 0.6, width * 0.3, height * 0.3), Qt::black);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(std::max(8, height / 12));
    painter.setFont(font);
    painter.drawText(QRectF(0, height * 0.05, width, height * 0.1), Qt::AlignCenter, "Quor 2024");
    return image;
}

QByteArray qtJpeg(const QImage& image, int quality = 90, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// Offset just after the file's leading JFIF segment (Qt writes one first), else after SOI.
qsizetype afterJfif(const QByteArray& jpeg)
{
    if (jpeg.size() > 6 && uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        return 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    return 2;
}

// The JPEG with an Exif segment whose only entry is the orientation tag (1 to 8).
QByteArray withOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);  // big-endian, first directory at offset 8
    tiff += QByteArray("\0\x01", 2);           // one entry:
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);  // Orientation, SHORT, one value
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0');  // no next directory
    const int length = 2 + 6 + int(tiff.size());
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += QByteArray("Exif\0\0", 6) + tiff;
    QByteArray result = jpeg;
    result.insert(afterJfif(jpeg), segment);
    return result;
}

// The coded picture of a JPEG file: from its first scan to the end of the image.
QByteArray codedPicture(const QByteArray& jpeg)
{
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
    EXPECT_TRUE(scan > 0 && end > scan);
    return jpeg.mid(scan, end + 2 - scan);
}

// The JPEG with its JFIF density replaced (unit 1: dots per inch, 2: per centimetre).
QByteArray withDensity(const QByteArray& jpeg, int unit, int x, int y)
{
    QByteArray result = jpeg;
    EXPECT_EQ(result.mid(6, 5), QByteArray("JFIF\0", 5));
    result[13] = char(unit);
    result[14] = char(x >> 8);
    result[15] = char(x & 0xFF);
    result[16] = char(y >> 8);
    result[17] = char(y & 0xFF);
    return result;
}

// The JPEG with an Adobe segment saying the components are stored without colour transform.
QByteArray withAdobeUntransformed(const QByteArray& jpeg)
{
    QByteArray segment("\xFF\xEE\0\x0e" "Adobe\0\x64\0\0\0\0\0", 16);
    QByteArray result = jpeg;
    result.insert(afterJfif(jpeg), segment);
    return result;
}

// The image written by libjpeg with the components stored as RGB or as CMYK; CMYK is written
// inverted with an Adobe marker, as photo editors write it.
QByteArray libjpegFile(const QImage& source, J_COLOR_SPACE stored)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    const bool cmyk = stored == JCS_CMYK;
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, stored);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(image.width()) * 4);
    while (info.next_scanline < info.image_height) {
        const uchar* rgb = image.constScanLine(int(info.next_scanline));
        JSAMPROW out = const_cast<JSAMPROW>(rgb);
        if (cmyk) {
            for (int x = 0; x < image.width(); ++x) {
                const int r = rgb[3 * x], g = rgb[3 * x + 1], b = rgb[3 * x + 2];
                const int k = std::max({r, g, b, 1});  // inverted black: 255 means none
                row[size_t(4 * x)] = JSAMPLE(r * 255 / k);
                row[size_t(4 * x + 1)] = JSAMPLE(g * 255 / k);
                row[size_t(4 * x + 2)] = JSAMPLE(b * 255 / k);
                row[size_t(4 * x + 3)] = JSAMPLE(k);
            }
            out = row.data();
        }
        jpeg_write_scanlines(&info, &out, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// Mean difference per colour channel (0 to 255) between two pictures of the same aspect,
// both scaled to 160 pixels wide.
double meanDifference(const QImage& a, const QImage& b)
{
    const QSize size(160, std::max(1, int(std::lround(160.0 * a.height() / a.width()))));
    const QImage x = a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB888);
    const QImage y = b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB888);
    double total = 0;
    for (int row = 0; row < size.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < size.width() * 3; ++i)
            total += std::abs(int(p[i]) - int(q[i]));
    }
    return total / (size.width() * size.height() * 3.0);
}

struct Imported {
    std::shared_ptr<PDFDocument> document;
    QSizeF pageSize;
    QImage shown;      // the page drawn about 320 pixels wide
    QByteArray copy;   // the document written out
};

Imported importBytes(const QString& folder, const QString& name, const QByteArray& bytes)
{
    Imported result;
    const QString path = folder + "/" + name;
    test::writeBytes(path, bytes);
    result.document = DocumentIO::importFile(path);
    if (!result.document || result.document->pageCount() != 1 || !result.document->pageAt(0))
        return result;
    const auto page = result.document->pageAt(0);
    result.pageSize = page->boundsForBox(PDFBox::Crop).size();
    result.shown = page->render(320.0 / result.pageSize.width());
    result.copy = result.document->dataRepresentation().value_or(QByteArray());
    return result;
}

// The page size the decoded picture gives, as images were always sized.
QSizeF decodedPageSize(const QByteArray& bytes)
{
    const QImage decoded = decodeImage(bytes);
    return PDFPage::imagePageSize(decoded.size(), decoded.dotsPerMeterX(), decoded.dotsPerMeterY());
}

void expectSameSize(const QSizeF& got, const QSizeF& want, const std::string& what)
{
    EXPECT_NEAR(got.width(), want.width(), 0.01) << what;
    EXPECT_NEAR(got.height(), want.height(), 0.01) << what;
}

TEST(PhotoImport, JpegPhotoKeepsItsCodedPictureAndLooksAsDecoded)
{
    QTemporaryDir dir;
    const QImage photo = photoLike(3000, 2000);
    const QByteArray jpeg = qtJpeg(photo);
    // As cameras write it: with Exif, and with more data (here 300 kB) after the picture.
    const QByteArray appended = "ftypmp42" + QByteArray(300'000, 'v');
    const QByteArray file = withOrientation(jpeg, 1) + appended;
    const Imported imported = importBytes(dir.path(), "photo.jpg", file);
    ASSERT_TRUE(imported.document);
    ASSERT_EQ(imported.document->pageCount(), 1);
    // Qt records 96 dpi in the file, which it reads back as a little under 96.
    expectSameSize(imported.pageSize, decodedPageSize(jpeg), "photo");
    EXPECT_NEAR(imported.pageSize.width(), 2250, 1);

    const QImage decoded = decodeImage(jpeg);
    EXPECT_LT(meanDifference(imported.shown, decoded), 4.0);
    test::saveForViewing(imported.shown, "photo-import");
    // The red disc, the black block and the white text where the picture has them.
    const QImage& shown = imported.shown;
    EXPECT_GT(test::pixelsNear(shown, QRect(70, 50, 30, 30), QColor(230, 40, 30), 40), 800);
    EXPECT_GT(test::pixelsNear(shown, QRect(200, 140, 80, 50), Qt::black, 30), 3800);
    EXPECT_GT(test::pixelsNear(shown, QRect(100, 8, 120, 20), Qt::white, 60), 100);

    // The coded picture is in the copy unchanged, the metadata and what follows the picture are
    // not, and the copy is hardly larger than the picture.
    ASSERT_FALSE(imported.copy.isEmpty());
    EXPECT_TRUE(imported.copy.contains(codedPicture(jpeg)));
    EXPECT_FALSE(imported.copy.contains(QByteArray("Exif\0\0", 6)));
    EXPECT_FALSE(imported.copy.contains("ftypmp42"));
    EXPECT_LT(imported.copy.size(), jpeg.size() + 4096);
    // Read back, the copy still shows the photograph.
    auto reread = PDFDocument::fromData(imported.copy);
    ASSERT_TRUE(reread);
    const QImage again = reread->pageAt(0)->render(320.0 / imported.pageSize.width());
    EXPECT_LT(meanDifference(again, decoded), 4.0);
}

TEST(PhotoImport, OrientationTagsAndResolutionsGiveTheDecodedPictureAndPageSize)
{
    QTemporaryDir dir;
    // 120 x 80, green top quarter, red and blue below: any turn or mirror shows.
    const QByteArray stored = qtJpeg(test::markerImage(120, 80), 95);
    const struct {
        int orientation;
        int unit, x, y;  // JFIF density; unit 0 records none
    } cases[] = {
        {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {4, 0, 1, 1},
        {5, 0, 1, 1}, {6, 0, 1, 1}, {7, 0, 1, 1}, {8, 0, 1, 1},
        {1, 1, 300, 300}, {1, 1, 96, 96}, {1, 2, 118, 118},
        // Unequal densities on a turned picture: the page keeps the size it always had.
        {6, 1, 72, 150}, {8, 2, 40, 20},
    };
    for (const auto& c : cases) {
        const std::string what = "orientation " + std::to_string(c.orientation) + ", density "
            + std::to_string(c.unit) + ":" + std::to_string(c.x) + "x" + std::to_string(c.y);
        const QByteArray bytes = withOrientation(withDensity(stored, c.unit, c.x, c.y), c.orientation);
        const QImage upright = decodeImage(bytes);
        ASSERT_FALSE(upright.isNull()) << what;
        EXPECT_EQ(upright.width() > upright.height(), c.orientation < 5) << what;

        const Imported imported = importBytes(dir.path(), "tagged.jpeg", bytes);
        ASSERT_TRUE(imported.document) << what;
        expectSameSize(imported.pageSize, decodedPageSize(bytes), what);
        EXPECT_LT(meanDifference(imported.shown, upright), 6.0) << what;
        EXPECT_TRUE(imported.copy.contains(codedPicture(bytes))) << what << ": not embedded";
        EXPECT_FALSE(imported.copy.contains(QByteArray("Exif\0\0", 6))) << what;
        if (c.unit == 0)
            test::saveForViewing(imported.shown, "photo-orientation-" + QString::number(c.orientation));
    }
}

TEST(PhotoImport, JpegKindsEmbeddedOrDecodedLookAsDecoded)
{
    QTemporaryDir dir;
    const QImage picture = photoLike(240, 160);
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const struct {
        const char* name;
        QByteArray bytes;
        const QImage& source;
        bool embedded;
    } cases[] = {
        {"progressive", qtJpeg(picture, 90, true), picture, true},
        {"gray", qtJpeg(gray), gray, true},
        {"rgb-stored", libjpegFile(picture, JCS_RGB), picture, true},
        // Inverted CMYK with an Adobe marker: drawn from the decoded pixels.
        {"cmyk", libjpegFile(picture, JCS_CMYK), picture, false},
        // JFIF says YCbCr, the Adobe marker says untransformed: PDF readers would believe the
        // Adobe marker and show wrong colours, so the picture is decoded.
        {"jfif-and-adobe", withAdobeUntransformed(qtJpeg(picture)), picture, false},
    };
    for (const auto& c : cases) {
        const QImage decoded = decodeImage(c.bytes);
        ASSERT_FALSE(decoded.isNull()) << c.name;
        EXPECT_LT(meanDifference(decoded, c.source), 6.0) << c.name << ": fixture decodes wrong";
        EXPECT_EQ(embeddableJpeg(c.bytes).has_value(), c.embedded) << c.name;

        const Imported imported = importBytes(dir.path(), QString::fromLatin1(c.name) + ".jpg", c.bytes);
        ASSERT_TRUE(imported.document) << c.name;
        expectSameSize(imported.pageSize, decodedPageSize(c.bytes), c.name);
        EXPECT_LT(meanDifference(imported.shown, decoded), 6.0) << c.name;
        EXPECT_EQ(imported.copy.contains(codedPicture(c.bytes)), c.embedded) << c.name;
        test::saveForViewing(imported.shown, QStringLiteral("photo-kind-") + c.name);
    }
    // The engine itself refuses bytes it cannot keep as a gray or RGB JPEG.
    EXPECT_EQ(PDFPage::fromJpeg(libjpegFile(picture, JCS_CMYK), QSizeF(240, 160)), nullptr);
    EXPECT_EQ(PDFPage::fromJpeg(test::encodedImage(picture, "PNG"), QSizeF(240, 160)), nullptr);
    EXPECT_EQ(PDFPage::fromJpeg(qtJpeg(picture), QSizeF()), nullptr);
}

TEST(PhotoImport, HeicIsStoredAsHighQualityJpeg)
{
    QTemporaryDir dir;
    // photoLike(1200, 800) as HEIC.
    const QByteArray heic = test::heicPicture(QStringLiteral("photo-1200x800.heic"));
    ASSERT_FALSE(heic.isEmpty());
    const QImage decoded = decodeImage(heic);
    const Imported imported = importBytes(dir.path(), "photo.heic", heic);
    ASSERT_TRUE(imported.document);
    expectSameSize(imported.pageSize, QSizeF(1200, 800), "heic");
    EXPECT_LT(meanDifference(imported.shown, decoded), 4.0);
    test::saveForViewing(imported.shown, "photo-heic");
    // Far below the 2.9 MB of its pixels, and below what storing them without loss costs.
    auto lossless = PDFDocument::create();
    ASSERT_TRUE(lossless->insertPage(PDFPage::fromImage(decoded), 0));
    const qsizetype losslessSize = lossless->dataRepresentation().value_or(QByteArray()).size();
    EXPECT_LT(imported.copy.size(), losslessSize / 2);
    EXPECT_GT(imported.copy.size(), 20'000);  // a real picture, not a blank page
}

TEST(PhotoImport, JpegPixelLimitIsCheckedFromTheHeader)
{
    QTemporaryDir dir;
    // A small JPEG whose frame header claims 20,000 x 20,000 pixels.
    QByteArray bomb = qtJpeg(test::markerImage(16, 16));
    const qsizetype frame = bomb.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    for (int i : {5, 7})  // height, then width
        bomb[frame + i] = char(20000 >> 8), bomb[frame + i + 1] = char(20000 & 0xFF);
    EXPECT_FALSE(embeddableJpeg(bomb).has_value());
    test::writeBytes(dir.path() + "/bomb.jpg", bomb);
    try {
        DocumentIO::importFile(dir.path() + "/bomb.jpg");
        ADD_FAILURE() << "a JPEG beyond the pixel limit imported";
    } catch (const PaperError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("无法读取图片「bomb.jpg」。"));
    }
}

}  // namespace
}  // namespace quor
