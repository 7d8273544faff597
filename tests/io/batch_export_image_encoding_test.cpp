// Encoded page images: pixels survive, and the files record the export resolution so that
// other readers (here Qt's own PNG and JPEG readers) see it.
#include "io/image_encoding.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace quor {
namespace {

// An RGB image with distinct coloured blocks, so a swapped channel or row shows.
QImage testCard(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 30, 30));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2,
                     QColor(20, 40, 200));
    painter.end();
    return image;
}

double dpiOf(const QImage& image)
{
    return image.dotsPerMeterX() * 0.0254;
}

TEST(ImageEncoding, PNGIsLosslessAndRecordsTheResolution)
{
    const QImage card = testCard(61, 37);
    for (int dpi : {72, 144, 300}) {
        SCOPED_TRACE(dpi);
        const QByteArray png = ImageEncoding::encodePNG(card, dpi);
        ASSERT_FALSE(png.isEmpty());
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "PNG"));
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB888), card);
        EXPECT_NEAR(dpiOf(back), dpi, 0.01);
        EXPECT_NEAR(back.dotsPerMeterY() * 0.0254, dpi, 0.01);
    }
}

// Pixels that deflate cannot shrink: the compressed data is larger than the rows it holds.
QImage noise(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    std::uint32_t state = 12345;
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = static_cast<uchar>(state >> 24);
        }
    }
    return image;
}

// The big-endian number at offset `at` of the bytes.
std::uint32_t bigEndian(const QByteArray& bytes, qsizetype at)
{
    std::uint32_t value = 0;
    for (qsizetype k = 0; k < 4; ++k) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
    }
    return value;
}

TEST(ImageEncoding, PNGKeepsEveryPixelOfGrayColourAndIncompressibleImages)
{
    // Row lengths with and without padding in the QImage (3 x 61 and 3 x 64 bytes), a gray
    // image (written as gray), an image with alpha on white (written as RGB), one pixel, and
    // noise whose compressed form is larger than the pixels.
    const QImage argb = testCard(40, 30).convertToFormat(QImage::Format_ARGB32);
    const struct {
        const char* name;
        QImage image;
        bool gray;
    } cases[] = {
        {"padded rows", testCard(61, 37), false},
        {"unpadded rows", testCard(64, 16), false},
        {"gray", testCard(33, 20).convertToFormat(QImage::Format_Grayscale8), true},
        {"opaque ARGB", argb, false},
        {"one pixel", testCard(1, 1), false},
        {"RGB noise", noise(257, 129, QImage::Format_RGB888), false},
        {"gray noise", noise(300, 41, QImage::Format_Grayscale8), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray png = ImageEncoding::encodePNG(c.image, 144);
        ASSERT_GT(png.size(), 33);
        // Signature, then IHDR with the size, 8 bits and colour type 0 (gray) or 2 (RGB).
        EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
        EXPECT_EQ(bigEndian(png, 16), static_cast<std::uint32_t>(c.image.width()));
        EXPECT_EQ(bigEndian(png, 20), static_cast<std::uint32_t>(c.image.height()));
        EXPECT_EQ(png[24], 8);
        EXPECT_EQ(png[25], c.gray ? 0 : 2);
        EXPECT_TRUE(png.endsWith(QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12)));

        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "PNG"));
        const QImage::Format want = c.gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
        EXPECT_EQ(back.convertToFormat(want), c.image.convertToFormat(want));
        EXPECT_NEAR(dpiOf(back), 144, 0.01);
    }
}

TEST(ImageEncoding, PNGIsTheSameFromAnyThread)
{
    // Each thread compresses with its own compressor; the bytes must not depend on which one.
    const QImage card = testCard(97, 53);
    const QByteArray here = ImageEncoding::encodePNG(card, 300);
    std::vector<QByteArray> there(3);
    std::vector<std::thread> threads;
    for (QByteArray& out : there) {
        threads.emplace_back([&out, &card] {
            for (int k = 0; k < 5; ++k) {
                out = ImageEncoding::encodePNG(card, 300);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const QByteArray& out : there) {
        EXPECT_EQ(out, here);
    }
}

TEST(ImageEncoding, JPEGKeepsColoursAndRecordsTheResolution)
{
    const QImage card = testCard(80, 60);
    const QByteArray jpeg = ImageEncoding::encodeJPEG(card, 92, 144);
    ASSERT_FALSE(jpeg.isEmpty());
    // JFIF header with density unit 1 (dots per inch) and 144 x 144.
    ASSERT_GE(jpeg.size(), 18);
    EXPECT_EQ(jpeg.mid(6, 5), QByteArray("JFIF\0", 5));
    EXPECT_EQ(static_cast<unsigned char>(jpeg[13]), 1);
    EXPECT_EQ((static_cast<unsigned char>(jpeg[14]) << 8) | static_cast<unsigned char>(jpeg[15]), 144);
    EXPECT_EQ((static_cast<unsigned char>(jpeg[16]) << 8) | static_cast<unsigned char>(jpeg[17]), 144);

    QImage viaQt;
    ASSERT_TRUE(viaQt.loadFromData(jpeg, "JPEG"));
    EXPECT_NEAR(dpiOf(viaQt), 144, 0.05);

    const QImage decoded = ImageEncoding::decodeJPEG(jpeg);
    ASSERT_EQ(decoded.size(), card.size());
    EXPECT_EQ(decoded.format(), QImage::Format_RGB888);
    for (const QPoint p : {QPoint(10, 10), QPoint(70, 50), QPoint(70, 5)}) {
        const QColor want = card.pixelColor(p);
        const QColor got = decoded.pixelColor(p);
        EXPECT_LE(std::abs(want.red() - got.red()) + std::abs(want.green() - got.green())
                      + std::abs(want.blue() - got.blue()),
                  24)
            << p.x() << "," << p.y();
    }
}

TEST(ImageEncoding, LowerQualityGivesSmallerFiles)
{
    QImage noisy(300, 200, QImage::Format_RGB888);
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x) {
            noisy.setPixelColor(x, y, QColor((x * 7 + y * 13) % 256, (x * x + y) % 256, (y * 3) % 256));
        }
    }
    EXPECT_LT(ImageEncoding::encodeJPEG(noisy, 62, 110).size(),
              ImageEncoding::encodeJPEG(noisy, 92, 110).size());
}

TEST(ImageEncoding, FailuresGiveEmptyResults)
{
    EXPECT_TRUE(ImageEncoding::encodePNG(QImage(), 144).isEmpty());
    EXPECT_TRUE(ImageEncoding::encodeJPEG(QImage(), 92, 144).isEmpty());
    EXPECT_TRUE(ImageEncoding::decodeJPEG(QByteArray()).isNull());
    EXPECT_TRUE(ImageEncoding::decodeJPEG(QByteArray("not a jpeg at all")).isNull());
    // A truncated JPEG is refused rather than returned half-grey.
    const QByteArray jpeg = ImageEncoding::encodeJPEG(testCard(64, 64), 92, 72);
    EXPECT_TRUE(ImageEncoding::decodeJPEG(jpeg.left(40)).isNull());
    EXPECT_TRUE(ImageEncoding::decodeJPEG(jpeg.left(jpeg.size() / 2)).isNull());
    EXPECT_FALSE(ImageEncoding::decodeJPEG(jpeg).isNull());
}

}  // namespace
}  // namespace quor
