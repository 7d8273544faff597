// Page boxes, rotation and the page-to-displayed transform, checked against the drawing.
#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "support/engine_images.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(Geometry, RotationIsKeptWithinAFullTurn)
{
    auto page = PDFPage::blank();
    const std::pair<int, int> cases[] = {{0, 0},     {90, 90},   {180, 180}, {270, 270}, {360, 0},
                                         {450, 90},  {-90, 270}, {-180, 180}, {-270, 90}, {-720, 0}};
    for (auto [set, expected] : cases) {
        page->setRotation(set);
        EXPECT_EQ(page->rotation(), expected) << set;
    }
    // Adding an angle and subtracting it again restores the rotation.
    page->setRotation(270);
    page->setRotation(page->rotation() + 90);
    page->setRotation(page->rotation() - 90);
    EXPECT_EQ(page->rotation(), 270);
}

TEST(Geometry, CropBoxDefaultsToTheMediaBoxAndIsKeptAsSet)
{
    auto page = PDFPage::blank();
    EXPECT_EQ(page->boundsForBox(PDFBox::Media), QRectF(0, 0, 595, 842));
    EXPECT_EQ(page->boundsForBox(PDFBox::Crop), QRectF(0, 0, 595, 842));
    page->setBoundsForBox(QRectF(QPointF(500, 700), QPointF(50.5, 60.25)), PDFBox::Crop);
    EXPECT_EQ(page->boundsForBox(PDFBox::Crop), QRectF(QPointF(50.5, 60.25), QPointF(500, 700)));
    EXPECT_EQ(page->boundsForBox(PDFBox::Media), QRectF(0, 0, 595, 842));
}

// Crop box (50, 60)-(450, 360): 400 wide, 300 high.
TEST(Geometry, TransformMapsTheCropBoxOntoTheDisplayedPage)
{
    struct Case {
        int rotation;
        QSizeF displayed;
        QPointF lowerLeft;   // where the crop box's lower left corner is shown
        QPointF upperRight;  // where its upper right corner is shown
    };
    const Case cases[] = {
        {0, {400, 300}, {0, 0}, {400, 300}},
        {90, {300, 400}, {0, 400}, {300, 0}},
        {180, {400, 300}, {400, 300}, {0, 0}},
        {270, {300, 400}, {300, 0}, {0, 400}},
    };
    auto page = PDFPage::blank();
    const QRectF crop(50, 60, 400, 300);
    page->setBoundsForBox(crop, PDFBox::Crop);
    // The only ink on the page: a filled-looking square near the crop's lower left corner.
    const QRectF mark(70, 80, 10, 10);
    auto box = PDFAnnotation::create(mark, AnnotationKind::Square);
    box->setColor(Qt::black);
    box->setBorderWidth(5);
    ASSERT_TRUE(page->addAnnotation(box));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        page->setRotation(c.rotation);
        const QTransform t = page->transformForBox(PDFBox::Crop);
        EXPECT_EQ(t.map(crop.topLeft()), c.lowerLeft);
        EXPECT_EQ(t.map(crop.bottomRight()), c.upperRight);
        EXPECT_EQ(t.mapRect(crop), QRectF(QPointF(0, 0), c.displayed));
        EXPECT_EQ(page->transformForBox(PDFBox::Media).mapRect(page->boundsForBox(PDFBox::Media)).topLeft(),
                  QPointF(0, 0));

        // The mark is drawn where the transform puts it; the image runs y downward from the
        // displayed top.
        const QImage image = page->render(1.0);
        test::saveForViewing(image, QString("geometry-rotated-%1").arg(c.rotation));
        ASSERT_EQ(image.size(), c.displayed.toSize());
        const QRectF shown = t.mapRect(mark);
        const QRect ink = test::inkBounds(image);
        EXPECT_NEAR(ink.left(), shown.left(), 1.5);
        EXPECT_NEAR(ink.right() + 1, shown.right(), 1.5);
        EXPECT_NEAR(ink.top(), c.displayed.height() - shown.bottom(), 1.5);
        EXPECT_NEAR(ink.bottom() + 1, c.displayed.height() - shown.top(), 1.5);
    }
}

}  // namespace
}  // namespace quor
