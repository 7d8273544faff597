// Drawing pages: pixel sizes, the displayed orientation, annotations in the image.
#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"
#include "support/engine_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quor {
namespace {

// The image pixel rectangle of a page-space rectangle on an unrotated page at scale.
QRect pixelsOf(const QRectF& r, const QRectF& crop, double scale)
{
    return QRectF((r.left() - crop.left()) * scale, (crop.bottom() - r.bottom()) * scale, r.width() * scale,
                  r.height() * scale)
        .toAlignedRect();
}

TEST(Render, PixelSizeFollowsTheDisplayedCropBox)
{
    auto page = PDFPage::blank();
    ASSERT_NE(page, nullptr);
    struct Case {
        double scale;
        int rotation;
        QRectF crop;
        QSize expected;
    };
    const Case cases[] = {
        {2.0, 0, {0, 0, 595, 842}, {1190, 1684}},
        {144.0 / 72.0, 90, {0, 0, 595, 842}, {1684, 1190}},
        {1.0, 180, {10.5, 20, 100, 50}, {100, 50}},
        {1.0, 270, {10.5, 20, 100.2, 50}, {50, 101}},
        {0.1, 0, {0, 0, 595, 842}, {60, 85}},
        {300.0 / 72.0, 0, {0, 0, 72, 36}, {300, 150}},
    };
    for (const Case& c : cases) {
        page->setBoundsForBox(c.crop, PDFBox::Crop);
        page->setRotation(c.rotation);
        const QImage image = page->render(c.scale);
        EXPECT_EQ(image.size(), c.expected) << c.scale << " " << c.rotation;
        EXPECT_EQ(image.format(), QImage::Format_RGB888);
        EXPECT_EQ(test::inkPixels(image), 0);
    }
    EXPECT_TRUE(page->render(0).isNull());
    EXPECT_TRUE(page->render(-1).isNull());
    // Over the pixel limit: no image rather than a huge one.
    page->setBoundsForBox({0, 0, 2000, 2000}, PDFBox::Crop);
    EXPECT_TRUE(page->render(300.0 / 72.0).isNull());
    EXPECT_TRUE(page->render(1.0, 2000 * 2000 - 1).isNull());
    EXPECT_EQ(page->render(1.0, 2000 * 2000).size(), QSize(2000, 2000));
}

TEST(Render, TextPageDrawsItsTextUprightAndRotated)
{
    auto document = test::openCorpus("001-trivial/minimal-document.pdf");
    ASSERT_NE(document, nullptr);
    auto page = document->pageAt(0);
    const QImage upright = page->render(1.0);
    test::saveForViewing(upright, "render-minimal-upright");
    const QRect ink = test::inkBounds(upright);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(test::inkPixels(upright), 200);

    page->setRotation(90);
    const QImage turned = page->render(1.0);
    test::saveForViewing(turned, "render-minimal-rotated-90");
    EXPECT_EQ(turned.size(), upright.size().transposed());
    // Clockwise by a quarter turn: what was at the top left is now at the top right.
    const QRect turnedInk = test::inkBounds(turned);
    EXPECT_NEAR(turnedInk.right(), upright.height() - 1 - ink.top(), 2);
    EXPECT_NEAR(turnedInk.top(), ink.left(), 2);
    EXPECT_NEAR(turnedInk.height(), ink.width(), 2);
}

TEST(Render, IntoCallerMemoryGivesTheSamePixelsAndLeavesTheBytesBetweenRows)
{
    auto document = test::openCorpus("001-trivial/minimal-document.pdf");
    ASSERT_NE(document, nullptr);
    auto page = document->pageAt(0);
    for (const int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        page->setRotation(rotation);
        const double scale = 1.5;
        const QImage drawn = page->render(scale);
        ASSERT_FALSE(drawn.isNull());
        // Rows one byte longer than their pixels (no multiple of four), each followed by a
        // marker byte that drawing must not touch.
        const qsizetype stride = qsizetype(drawn.width()) * 3 + 1;
        std::vector<uchar> memory(static_cast<std::size_t>(stride * drawn.height()), 0x5A);
        QImage target(memory.data(), drawn.width(), drawn.height(), stride, QImage::Format_RGB888);
        ASSERT_TRUE(page->renderInto(target, scale));
        EXPECT_EQ(target, drawn);
        EXPECT_GT(test::inkPixels(target), 200);
        for (int y = 0; y < drawn.height(); ++y) {
            ASSERT_EQ(memory[static_cast<std::size_t>(y * stride + stride - 1)], 0x5A) << y;
        }
        // A target of another size or format is refused.
        QImage small(drawn.width() - 1, drawn.height(), QImage::Format_RGB888);
        EXPECT_FALSE(page->renderInto(small, scale));
        QImage other(drawn.size(), QImage::Format_RGB32);
        EXPECT_FALSE(page->renderInto(other, scale));
        EXPECT_FALSE(page->renderInto(target, 0));
    }
}

TEST(Render, APreparedPageDrawsTheSamePixels)
{
    // Getting a page ready loads its fonts without drawing; what is drawn afterwards must not
    // depend on it. Each file is opened twice: one copy draws straight away, the other after
    // preparing the page (embedded CID fonts with shadings and annotations, simple fonts).
    const QString files[] = {QStringLiteral(QUOR_RESOURCES_DIR "/FieldGuide.pdf"),
                             test::corpusPath("015-arabic/habibi.pdf"),
                             test::corpusPath("024-annotations/annotated_pdf.pdf")};
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto plain = PDFDocument::fromFile(file);
        const auto prepared = PDFDocument::fromFile(file);
        ASSERT_TRUE(plain && prepared);
        for (int index = 0; index < std::min(plain->pageCount(), 2); ++index) {
            const auto page = prepared->pageAt(index);
            ASSERT_TRUE(page->prepare());
            for (const double scale : {0.5, 1.37}) {
                const QImage drawn = page->render(scale);
                ASSERT_FALSE(drawn.isNull());
                EXPECT_EQ(drawn, plain->pageAt(index)->render(scale)) << index << " at " << scale;
            }
        }
    }
}

TEST(Render, AnnotationsAppearInTheImage)
{
    auto page = PDFPage::blank();
    struct Mark {
        AnnotationKind kind;
        QRectF bounds;
        QColor color;
    };
    const Mark marks[] = {
        {AnnotationKind::Highlight, {60, 760, 200, 20}, QColor(255, 213, 74)},
        {AnnotationKind::Underline, {60, 720, 200, 20}, QColor(0, 90, 255)},
        {AnnotationKind::Square, {60, 600, 200, 80}, QColor(220, 30, 30)},
        {AnnotationKind::Text, {320, 760, 20, 20}, QColor(255, 160, 0)},
        {AnnotationKind::Ink, {320, 600, 200, 80}, QColor(20, 120, 20)},
    };
    for (const Mark& m : marks) {
        auto a = PDFAnnotation::create(m.bounds, m.kind);
        a->setColor(m.color);
        a->setBorderWidth(m.kind == AnnotationKind::Ink ? 3 : 2);
        if (m.kind == AnnotationKind::Ink)
            a->addInkPath({{5, 5}, {100, 75}, {195, 5}});
        ASSERT_TRUE(page->addAnnotation(a));
    }
    auto typed = PDFAnnotation::create({60, 500, 300, 30}, AnnotationKind::FreeText);
    typed->setFont({"Helvetica", 18});
    typed->setFontColor(QColor(0, 0, 200));
    typed->setContents("Typed on the page");
    ASSERT_TRUE(page->addAnnotation(typed));

    const QRectF crop = page->boundsForBox(PDFBox::Crop);
    const double scale = 1.0;
    const QImage image = page->render(scale);
    test::saveForViewing(image, "render-annotations");
    for (const Mark& m : marks) {
        SCOPED_TRACE(subtypeName(m.kind).toStdString());
        const QRect area = pixelsOf(m.bounds, crop, scale);
        EXPECT_GT(test::pixelsNear(image, area, m.color, 60), 20);
        // Nothing drawn outside the annotation's own bounds.
        EXPECT_EQ(test::inkPixels(image, pixelsOf(m.bounds.adjusted(-30, -6, -m.bounds.width() - 4, 6), crop, scale)), 0);
    }
    EXPECT_GT(test::pixelsNear(image, pixelsOf({60, 500, 300, 30}, crop, scale), QColor(0, 0, 200), 80), 50);
    // The underline is a line at the bottom of its bounds, not a filled box.
    const QRect underline = pixelsOf(marks[1].bounds, crop, scale);
    EXPECT_EQ(test::inkPixels(image, underline.adjusted(0, 0, 0, -underline.height() / 2)), 0);
}

}  // namespace
}  // namespace quor
