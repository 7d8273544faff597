// Page geometry on the crop box and cropping pages to a region of the displayed page.
#include "model_test_support.h"
#include "support/signal_counter.h"

#include "model/page_geometry.h"

namespace quor {
namespace {

using testing::errorOf;
using testing::sessionOn;

// The rectangles are in page space, where y grows upward, so top() is reported as the minimum y
// and not as the upper edge.
void expectRect(const QRectF& actual, const QRectF& expected, double tolerance = 0.01)
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance) << "min x";
    EXPECT_NEAR(actual.top(), expected.top(), tolerance) << "min y";
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << "width";
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << "height";
}

// Describes a page by its box origin, its unrotated size and its rotation in degrees. An origin
// away from zero shows up code that assumes the box starts at (0, 0).
fixture::Page page(double x, double y, double w, double h, int rotate)
{
    fixture::Page p;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.rotate = rotate;
    return p;
}

// Width and height swap for 90 and 270 degrees only, and the box origin has no effect on the
// displayed size.
TEST(PageGeometry, DisplayedSizeSwapsForQuarterTurns)
{
    const auto session = sessionOn({page(0, 0, 400, 600, 0), page(0, 0, 400, 600, 90),
                                    page(50, 20, 400, 600, 270), page(0, 0, 400, 600, 180)});
    const QSizeF sizes[] = {{400, 600}, {600, 400}, {600, 400}, {400, 600}};
    for (int i = 0; i < 4; ++i) {
        const QSizeF shown = displayedSize(*session->pages()[i]->pdf());
        EXPECT_NEAR(shown.width(), sizes[i].width(), 0.01) << i;
        EXPECT_NEAR(shown.height(), sizes[i].height(), 0.01) << i;
    }
    // Unlike the displayed size, the paper bounds stay in unrotated page space: this page is
    // turned by 270 degrees and still reports 400 x 600 at its own origin.
    expectRect(paperBounds(*session->pages()[2]->pdf()), QRectF(50, 20, 400, 600));
}

TEST(PageGeometry, CropBoundsKeepTheDisplayedTopWhateverTheRotation)
{
    // The top half of the page as shown, on a 400 x 600 media box at (50, 20).
    struct Case {
        int rotate;
        QRectF expected;  // page space
    };
    // Upright, half of 600 is 300, so the upper half starts at y 20 + 300 = 320. For quarter turns
    // the displayed height is the page's width, so half of 400 is taken along x: from 50 at 90
    // degrees, and from 50 + 200 = 250 at 270.
    const Case cases[] = {
        {0, QRectF(50, 320, 400, 300)},    // upper half in page space
        {180, QRectF(50, 20, 400, 300)},   // lower half in page space
        {90, QRectF(50, 20, 200, 600)},    // left half: the left edge is shown on top
        {270, QRectF(250, 20, 200, 600)},  // right half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotate);
        const auto session = sessionOn({page(50, 20, 400, 600, c.rotate)});
        expectRect(cropBounds(*session->pages()[0]->pdf(), QRectF(0, 0, 1, 0.5)), c.expected);
    }
    // A region in the top-left corner of an upright page.
    const auto session = sessionOn({page(0, 0, 400, 600, 0)});
    // Regions are fractions measured from the displayed top left. Across, 0.25 of 400 is 100 and
    // 0.5 is 200. Down, the region starts 60 below the top at y 540 and is 120 high, so its
    // minimum y is 420.
    expectRect(cropBounds(*session->pages()[0]->pdf(), QRectF(0.25, 0.1, 0.5, 0.2)),
               QRectF(100, 420, 200, 120));
}

TEST(PageGeometry, InsideKeepsRectanglesWithinTheCropBox)
{
    const auto session = sessionOn({page(0, 0, 595, 842, 0)});
    // The reference stays valid only while the session above is alive.
    const PDFPage& p = *session->pages()[0]->pdf();
    struct Case {
        const char* name;
        QPointF at;
        double w, h;
        QRectF expected;
    };
    // The point gives the left edge and the vertical centre: at y 400 a height of 20 starts at
    // 390. Past the right edge the box moves to 595 - 80 = 515, and a width of 700 is cut to 595.
    // Below the page, 3 - 15 = -12 becomes 0. Above it, the box ends at 842 and so starts at 812.
    const Case cases[] = {
        {"fits where asked", {100, 400}, 50, 20, {100, 390, 50, 20}},
        {"near the right edge", {560, 400}, 80, 20, {515, 390, 80, 20}},
        {"wider than the page", {10, 400}, 700, 20, {0, 390, 595, 20}},
        {"below the bottom", {100, 3}, 40, 30, {100, 0, 40, 30}},
        {"above the top and left", {-20, 900}, 40, 30, {0, 812, 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(inside(p, c.at, c.w, c.h), c.expected, 1e-9);
    }
}

TEST(PageGeometry, CropBoxesMatchWithinLessThanFiveHundredthsOfAPoint)
{
    const auto a = PDFPage::blank(), b = PDFPage::blank();
    a->setBoundsForBox(QRectF(10, 10, 500, 700), PDFBox::Crop);
    b->setBoundsForBox(QRectF(10.04, 10, 500, 700), PDFBox::Crop);
    EXPECT_TRUE(matchesCrop(*a, *b));
    b->setBoundsForBox(QRectF(10, 10, 500.05, 700), PDFBox::Crop);  // max x 0.05 further
    EXPECT_FALSE(matchesCrop(*a, *b));
    // The extra height makes up for the lower start, so the maximum y stays at 710 and only the
    // minimum y differs.
    b->setBoundsForBox(QRectF(10, 9.95, 500, 700.05), PDFBox::Crop);  // min y 0.05 lower
    EXPECT_FALSE(matchesCrop(*a, *b));
}

TEST(Crop, CropsEachPageToTheSameFractionsOfItsDisplayedPage)
{
    const auto session =
        sessionOn({page(0, 0, 400, 600, 0), page(0, 0, 595, 842, 180), page(0, 0, 300, 300, 0)});
    // Versions are counted per page, so a crop of pages 0 and 1 must signal once on page 1 and
    // stay silent on page 2.
    testing::SignalCounter untouched(session->pages()[2].get(), &DocumentPage::versionChanged);
    testing::SignalCounter touched(session->pages()[1].get(), &DocumentPage::versionChanged);
    const QRectF media1 = session->pages()[1]->pdf()->boundsForBox(PDFBox::Media);

    session->crop({0, 1}, QRectF(0, 0, 1, 0.5));
    // The same region gives opposite halves: the upright page keeps y 300 to 600, while the page
    // turned by 180 degrees shows its lower half on top and keeps y 0 to 421. The media box is
    // left alone.
    expectRect(paperBounds(*session->pages()[0]->pdf()), QRectF(0, 300, 400, 300));
    expectRect(paperBounds(*session->pages()[1]->pdf()), QRectF(0, 0, 595, 421));
    EXPECT_EQ(session->pages()[1]->pdf()->boundsForBox(PDFBox::Media), media1);
    EXPECT_EQ(touched.count(), 1);
    EXPECT_EQ(untouched.count(), 0);
    EXPECT_TRUE(session->history().dirty());

    // A second crop works within the first.
    session->crop({0}, QRectF(0.5, 0, 0.5, 0.5));
    // Fractions now refer to the 400 x 300 box starting at y 300. The right half begins at x 200
    // and the top half at y 300 + 150 = 450.
    expectRect(paperBounds(*session->pages()[0]->pdf()), QRectF(200, 450, 200, 150));

    // Undo steps back through the crops one by one, first to the box left by the first crop and
    // then to the full pages.
    session->undo();
    expectRect(paperBounds(*session->pages()[0]->pdf()), QRectF(0, 300, 400, 300), 1e-3);
    session->undo();
    EXPECT_EQ(paperBounds(*session->pages()[0]->pdf()), QRectF(0, 0, 400, 600));
    EXPECT_EQ(paperBounds(*session->pages()[1]->pdf()), QRectF(0, 0, 595, 842));
    EXPECT_FALSE(session->history().dirty());
}

TEST(Crop, InvalidRequestsFailAndChangeNothing)
{
    const QString message = "请选择有效的裁剪区域。";
    struct Case {
        const char* name;
        std::set<int> indices;
        QRectF region;
    };
    // One bad index or one page that is too small refuses the whole request. In the last case
    // 0.0011 of 1000 is 1.1 points and would do for page 0, but 0.0011 of 842 is about 0.93 on
    // page 1, so neither page may change. NaN compares false with every bound, so a plain range
    // comparison would not catch it.
    const Case cases[] = {
        {"no pages", {}, QRectF(0, 0, 0.5, 0.5)},
        {"index out of range", {0, 2}, QRectF(0, 0, 0.5, 0.5)},
        {"negative index", {-1}, QRectF(0, 0, 0.5, 0.5)},
        {"outside the unit square", {0}, QRectF(0.5, 0.5, 0.6, 0.1)},
        {"negative origin", {0}, QRectF(-0.1, 0, 0.5, 0.5)},
        {"zero width", {0}, QRectF(0.2, 0.2, 0, 0.5)},
        {"not a number", {0}, QRectF(0, 0, qQNaN(), 0.5)},
        {"under one point on the page", {1}, QRectF(0.2, 0.2, 0.001, 0.5)},  // 0.6 points wide
        {"too small on one of two pages", {0, 1}, QRectF(0, 0, 0.5, 0.0011)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new session, so an edit recorded by one could not hide behind another.
        const auto session = sessionOn({page(0, 0, 1000, 1000, 0), page(0, 0, 595, 842, 0)});
        EXPECT_EQ(errorOf([&] { session->crop(c.indices, c.region); }), message);
        EXPECT_FALSE(session->history().canUndo());
        EXPECT_EQ(paperBounds(*session->pages()[0]->pdf()), QRectF(0, 0, 1000, 1000));
        EXPECT_EQ(paperBounds(*session->pages()[1]->pdf()), QRectF(0, 0, 595, 842));
    }
}

// A region of the full unit square leaves the crop box where it is, so there must be no history
// entry and no new page version. The quarter turn makes sure this also holds when the region has
// to be converted.
TEST(Crop, TheWholePageIsNoEdit)
{
    const auto session = sessionOn({page(0, 0, 400, 600, 90)});
    testing::SignalCounter versions(session->pages()[0].get(), &DocumentPage::versionChanged);
    session->crop({0}, QRectF(0, 0, 1, 1));
    EXPECT_FALSE(session->history().canUndo());
    EXPECT_EQ(versions.count(), 0);
}

}  // namespace
}  // namespace quor
