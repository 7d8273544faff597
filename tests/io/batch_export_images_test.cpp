// PNG and JPEG page images: names carry page numbers, pixel sizes follow the resolution and
// the page as shown, the files record the resolution, annotations are drawn, and the pixel
// limits refuse pages that would need too much memory, while a page that fails to draw is
// reported as such.
#include "batch_export_fixtures.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/batch_export.h"
#include "io/paper_error.h"
#include "support/corpus.h"
#include "support/paper_failure.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quor {
namespace {

double dpiOf(const QImage& image)
{
    return image.dotsPerMeterX() * 0.0254;
}

// Share of dark pixels in the rectangle: text shows up as a few percent.
double inkIn(const QImage& image, const QRect& rect)
{
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return double(dark) / (rect.width() * rect.height());
}

TEST(BatchExportImages, NamesCarryPageNumbersAndFilesRecordTheResolution)
{
    const QByteArray ten = test::numberedPages(10);
    const struct {
        BatchFormat format;
        int dpi;
        QStringList names;
        QSize pixels;
    } cases[] = {
        {BatchFormat::png, 144, {"Page-0002.png", "Page-0010.png"}, QSize(1190, 1684)},
        {BatchFormat::jpeg, 144, {"Page-0002.jpg", "Page-0010.jpg"}, QSize(1190, 1684)},
        {BatchFormat::png, 72, {"Page-0002.png", "Page-0010.png"}, QSize(595, 842)},
        {BatchFormat::jpeg, 100, {"Page-0002.jpg", "Page-0010.jpg"}, QSize(827, 1170)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.first().toStdString() + " " + std::to_string(c.dpi));
        QTemporaryDir parent;
        const QString target = parent.filePath(QStringLiteral("images"));
        BatchExport{c.format, {1, 9}, 1, c.dpi}.write(ten, target);
        ASSERT_EQ(test::entries(target), c.names);
        for (const QString& name : c.names) {
            QImage image;
            ASSERT_TRUE(image.load(QDir(target).filePath(name)));
            EXPECT_EQ(image.size(), c.pixels);
            EXPECT_NEAR(dpiOf(image), c.dpi, 0.05);
            // The page's line of text near the top left is drawn, on white paper.
            const double scale = c.dpi / 72.0;
            EXPECT_GT(inkIn(image, QRect(int(40 * scale), int(40 * scale), int(200 * scale), int(30 * scale))), 0.02);
            EXPECT_EQ(inkIn(image, QRect(0, image.height() / 2, image.width(), image.height() / 4)), 0.0);
        }
        EXPECT_EQ(test::entries(parent.path()), QStringList{QStringLiteral("images")});
    }
}

TEST(BatchExportImages, AnnotationsAndRotationAreDrawnAsShown)
{
    const auto document = PDFDocument::fromData(test::numberedPages(1));
    ASSERT_TRUE(document);
    const auto page = document->pageAt(0);
    const auto square = PDFAnnotation::create(QRectF(100, 100, 200, 100), AnnotationKind::Square);
    square->setColor(QColor(255, 0, 0));
    square->setBorderWidth(8);
    ASSERT_TRUE(page->addAnnotation(square));
    page->setRotation(90);
    const QByteArray data = document->dataRepresentation().value();

    QTemporaryDir parent;
    const QString target = parent.filePath(QStringLiteral("rotated"));
    BatchExport{BatchFormat::png, {0}, 1, 72}.write(data, target);
    QImage image;
    ASSERT_TRUE(image.load(QDir(target).filePath(QStringLiteral("Page-0001.png"))));
    // Turned a quarter clockwise: landscape, and the square's left edge (page x = 100, y from
    // 100 to 200) is now a horizontal red bar 100 pixels from the top.
    ASSERT_EQ(image.size(), QSize(842, 595));
    const QColor edge = image.pixelColor(150, 100);
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.green(), 60);
    EXPECT_LT(edge.blue(), 60);
    EXPECT_EQ(image.pixelColor(150, 150), QColor(Qt::white));
}

TEST(BatchExportImages, PixelLimitsRefuseOversizedPages)
{
    const struct {
        const char* name;
        QSizeF page;
        int dpi;
    } cases[] = {
        {"2000-point square at 300 dpi: 69 million pixels", QSizeF(2000, 2000), 300},
        {"a strip 40 000 pixels long", QSizeF(9600, 200), 300},
        {"resolution 0", QSizeF(595, 842), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir parent;
        EXPECT_EQ(test::paperFailure([&] {
                      BatchExport{BatchFormat::jpeg, {0}, 1, c.dpi}.write(test::numberedPages(1, c.page),
                                                                          parent.filePath(QStringLiteral("out")));
                  }),
                  QStringLiteral("页面过大，请降低导出分辨率。"));
        EXPECT_TRUE(test::entries(parent.path()).isEmpty());
    }
}

// A small page whose content calls a form that calls a form, 300 levels deep: more nesting
// than the engine draws, so the page fails to draw at any resolution.
QByteArray undrawablePage()
{
    constexpr int kLevels = 300;
    std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R"
        " /Resources << /XObject << /F 5 0 R >> >> >>",
        test::streamObject("/F Do"),
    };
    for (int level = 0; level < kLevels; ++level) {
        const bool last = level == kLevels - 1;
        const QByteArray next = QByteArray::number(6 + level);
        objects.push_back(test::streamObject(
            last ? "0 0 10 10 re f" : "/F Do",
            "/Type /XObject /Subtype /Form /BBox [0 0 200 200]"
                + (last ? QByteArray() : " /Resources << /XObject << /F " + next + " 0 R >> >>")));
    }
    return test::buildPdf(objects);
}

TEST(BatchExportImages, PageThatFailsToDrawIsAnImageFailureNotAPageTooLarge)
{
    for (const BatchFormat format : {BatchFormat::png, BatchFormat::jpeg, BatchFormat::compress}) {
        SCOPED_TRACE(static_cast<int>(format));
        QTemporaryDir parent;
        EXPECT_EQ(test::paperFailure([&] {
                      BatchExport{format, {0}, 1, 72}.write(undrawablePage(), parent.filePath("out"));
                  }),
                  QStringLiteral("图片导出失败。"));
        EXPECT_TRUE(test::entries(parent.path()).isEmpty());
    }
}

}  // namespace
}  // namespace quor
