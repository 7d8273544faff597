// Canvas geometry: fitting, zooming, the visible frame, overflow and scroll indicators, the
// zoom label and pinch limits; the page number box and typed page numbers.
#include "canvas/canvas_geometry.h"
#include "canvas/page_number_entry.h"

#include <gtest/gtest.h>

#include <vector>

namespace quor {
namespace {

// The expected numbers below are worked out by hand from these two sizes, so changing either one
// means deriving them again.
const QSizeF kLetter(612, 792);
const QSizeF kCanvas(1000, 800);

TEST(CanvasGeometry, FitsTheWholePageWithMargins)
{
    const CanvasGeometry g = canvasGeometry(kCanvas, kLetter, std::nullopt);
    // Fitting leaves 20 points on each side: 960 / 612 is about 1.57 and 760 / 792 about 0.96, and
    // the smaller ratio wins, so height decides.
    EXPECT_DOUBLE_EQ(g.fit, 760.0 / 792.0);
    EXPECT_DOUBLE_EQ(g.scale, g.fit);
    EXPECT_NEAR(g.frame.width(), 587.27, 0.01);
    EXPECT_DOUBLE_EQ(g.frame.height(), 760);
    EXPECT_EQ(g.overflow, QSizeF(0, 0));
    EXPECT_NEAR(g.frameRect.left(), (1000 - 587.27) / 2, 0.01);
    EXPECT_DOUBLE_EQ(g.frameRect.top(), 20);
    EXPECT_EQ(zoomLabel(g.scale), QStringLiteral("96%"));

    // Without overflow there is nothing to scroll, so neither indicator exists whatever the pan.
    const ScrollIndicators indicators = scrollIndicators(g, kCanvas, QPointF(0.5, 1.0));
    EXPECT_FALSE(indicators.vertical.has_value());
    EXPECT_FALSE(indicators.horizontal.has_value());
}

TEST(CanvasGeometry, ZoomedPageOverflowsWithIndicatorsThatFollowThePan)
{
    const CanvasGeometry g = canvasGeometry(kCanvas, kLetter, 2.0);
    EXPECT_EQ(g.page, QSizeF(1224, 1584));
    // A zoomed page is cut to the canvas less 16 points a side, narrower than the fitting margin;
    // the overflow is the rest, 1224 - 968 = 256 and 1584 - 768 = 816.
    EXPECT_EQ(g.frame, QSizeF(968, 768));
    EXPECT_EQ(g.overflow, QSizeF(256, 816));
    EXPECT_EQ(g.frameRect, QRectF(16, 16, 968, 768));
    EXPECT_EQ(zoomLabel(g.scale), QStringLiteral("200%"));

    struct Case {
        QPointF pan;
        double top, left;  // expected indicator positions
    };
    // An indicator takes the same share of the frame as the frame takes of the page: 768 * 768 /
    // 1584 is about 372.36.
    const double vLength = 768.0 * 768.0 / 1584.0;
    const double hLength = 968.0 * 968.0 / 1224.0;
    // Pan runs from 0 to 1 on each axis, with x = 0 at the left but y = 1 at the top of the page,
    // so a vertical pan of 0 puts the indicator at the lower end of its track.
    const std::vector<Case> cases{
        {{0.5, 1.0}, 16, (1000 - hLength) / 2},               // top of the page, centred
        {{0.0, 0.0}, 16 + 768 - vLength, 16},                 // bottom left
        {{1.0, 0.5}, (800 - vLength) / 2, 16 + 968 - hLength}, // right edge, middle
    };
    for (const Case& c : cases) {
        const ScrollIndicators s = scrollIndicators(g, kCanvas, c.pan);
        ASSERT_TRUE(s.vertical && s.horizontal);
        EXPECT_NEAR(s.vertical->height(), 372.36, 0.01);
        EXPECT_DOUBLE_EQ(s.vertical->width(), 4);
        EXPECT_DOUBLE_EQ(s.vertical->right(), 1000 - 5);
        EXPECT_NEAR(s.vertical->top(), c.top, 1e-9) << c.pan.x() << "," << c.pan.y();
        EXPECT_DOUBLE_EQ(s.horizontal->height(), 4);
        EXPECT_DOUBLE_EQ(s.horizontal->bottom(), 800 - 5);
        EXPECT_NEAR(s.horizontal->width(), hLength, 1e-9);
        EXPECT_NEAR(s.horizontal->left(), c.left, 1e-9) << c.pan.x() << "," << c.pan.y();
    }
}

TEST(CanvasGeometry, DegenerateSizesStayFiniteAndNonNegative)
{
    // A page without size and a canvas smaller than its margins.
    const CanvasGeometry empty = canvasGeometry(kCanvas, QSizeF(0, 0), std::nullopt);
    // A zero page side counts as 1 when dividing, so the fit is 760 / 1, and the scaled page is
    // held to at least 1 by 1.
    EXPECT_DOUBLE_EQ(empty.fit, 760);
    EXPECT_EQ(empty.page, QSizeF(1, 1));

    const CanvasGeometry tiny = canvasGeometry(QSizeF(40, 30), kLetter, std::nullopt);
    // The margins leave no room (30 - 40 is negative), so the fit stops at 0.01, which is below
    // the 0.15 that limits zooming. The frame height, 30 - 32, is held at 0, and the whole 7.92 of
    // page height becomes overflow.
    EXPECT_DOUBLE_EQ(tiny.fit, 0.01);
    EXPECT_DOUBLE_EQ(tiny.frame.width(), 6.12);
    EXPECT_DOUBLE_EQ(tiny.frame.height(), 0);
    EXPECT_DOUBLE_EQ(tiny.overflow.height(), 7.92);
}

TEST(CanvasGeometry, ZoomLimitsAndRounding)
{
    EXPECT_DOUBLE_EQ(pinchZoom(1, 5), 4);
    EXPECT_DOUBLE_EQ(pinchZoom(1, 0.1), 0.15);
    EXPECT_DOUBLE_EQ(pinchZoom(0.5, 1.5), 0.75);
    // Values within 0.15 to 4 pass through unrounded; only the percentage shown is rounded.
    EXPECT_DOUBLE_EQ(clampZoom(0.96 * 1.15), 0.96 * 1.15);
    EXPECT_DOUBLE_EQ(clampZoom(0.16 / 1.15), 0.15);
    EXPECT_EQ(zoomPercent(0.125), 13);  // halves away from zero
    EXPECT_EQ(zoomPercent(0.124), 12);
    EXPECT_EQ(zoomLabel(1.0), QStringLiteral("100%"));
}

TEST(PageNumberEntry, BoxWidthGrowsWithTheDigitsOfTheCount)
{
    // From two digits on, each digit adds 9 to a base of 8 (12 gives 26, 100 gives 35); one digit
    // would give 17, so the minimum of 25 applies.
    EXPECT_EQ(pagerBoxWidth(0), 25);
    EXPECT_EQ(pagerBoxWidth(5), 25);
    EXPECT_EQ(pagerBoxWidth(12), 26);
    EXPECT_EQ(pagerBoxWidth(100), 35);
    EXPECT_EQ(pagerBoxWidth(2500), 44);
}

TEST(PageNumberEntry, AcceptsOnlyASignedNumberWithinTheDocument)
{
    struct Case {
        const char16_t* input;
        std::optional<int> index;
    };
    // Typed numbers count from 1 and the result from 0, so with 12 pages "12" gives 11 and "13"
    // nothing. Spaces, full-width digits and numbers too large for an int are refused, not
    // trimmed, converted or clamped.
    const std::vector<Case> cases{
        {u"5", 4},       {u"+7", 6},      {u"12", 11},     {u"007", 6},
        {u"0", {}},      {u"13", {}},     {u"-1", {}},     {u"abc", {}},
        {u"", {}},       {u"+", {}},      {u" 5", {}},     {u"5 ", {}},
        {u"５", {}},     {u"1e1", {}},    {u"99999999999999999999999", {}},
    };
    for (const Case& c : cases) {
        const QString input = QString::fromUtf16(c.input);
        EXPECT_EQ(pageIndexForEntry(input, 12), c.index) << input.toStdString();
    }
    // With no pages, even the first page number is out of range.
    EXPECT_EQ(pageIndexForEntry(QStringLiteral("1"), 0), std::nullopt);
}

}  // namespace
}  // namespace quor
