// Crop comparison: each edge within less than 0.05 points, on rectangles and on engine pages
// (whose boxes pass through single-precision storage).
#include "engine/pdf_page.h"
#include "io/crop_match.h"

#include <QRectF>

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(CropMatch, EachEdgeMustAgreeWithinLessThanFiveHundredths)
{
    const QRectF base(10, 20, 595, 842);
    struct Case {
        QRectF other;
        bool matches;
    };
    const Case cases[] = {
        {base, true},
        {base.adjusted(0.04, 0, 0, 0), true},
        {base.adjusted(-0.04, -0.04, 0.04, 0.04), true},
        {base.adjusted(0.05, 0, 0, 0), false},
        {base.adjusted(0, 0.05, 0, 0), false},
        {base.adjusted(0, 0, 0.05, 0), false},
        {base.adjusted(0, 0, 0, -0.05), false},
        // Same edges given with negative size: compared after standardising.
        {QRectF(605, 862, -595, -842), true},
        // Same size, moved: not the same region.
        {base.translated(1, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesCrop(base, c.other), c.matches) << c.other.left() << "," << c.other.top()
                                                         << " " << c.other.width() << "x"
                                                         << c.other.height();
}

TEST(CropMatch, ComparesThePagesCropBoxes)
{
    std::shared_ptr<PDFPage> a = PDFPage::blank();
    std::shared_ptr<PDFPage> b = PDFPage::blank();
    EXPECT_TRUE(matchesCrop(*a, *b));
    const QRectF box = a->boundsForBox(PDFBox::Crop).normalized();
    b->setBoundsForBox(box.adjusted(0, 0, 0.04, 0), PDFBox::Crop);
    EXPECT_TRUE(matchesCrop(*a, *b));
    b->setBoundsForBox(box.adjusted(0, 0, 0.05, 0), PDFBox::Crop);
    EXPECT_FALSE(matchesCrop(*a, *b));
    // Rotation does not enter: the boxes are compared in page space.
    b->setBoundsForBox(box, PDFBox::Crop);
    b->setRotation(90);
    EXPECT_TRUE(matchesCrop(*a, *b));
}

}  // namespace
}  // namespace quor
