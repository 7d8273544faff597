// The page surface's input rules: scroll-to-turn gathering with its pauses and direction
// changes, panning deltas, the release distance that selects again, the key table and the
// conversion of widget positions to page space.
#include "canvas/paper_presentation.h"
#include "canvas/surface_input.h"
#include "engine/pdf_page.h"

#include <Qt>

#include <cmath>

#include <gtest/gtest.h>

#include <vector>

namespace quor {
namespace {

TEST(SurfaceInput, ScrollingTurnsPagesOnlyWhenEnoughComesTogether)
{
    struct Event {
        double dy;
        bool precise;
        double time;
        int turn;  // expected answer
        bool momentum = false;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
    } cases[] = {
        {"trackpad 20, 20, 20 within 0.22 s turns back once; more within 0.36 s is ignored",
         {{20, true, 1.0, 0}, {20, true, 1.1, 0}, {20, true, 1.2, -1}, {60, true, 1.55, 0},
          {-60, true, 1.57, 1}}},
        {"the first event passes the pause after a turn at time 0",
         {{-60, true, 0.37, 1}}},
        {"scrolling down turns forward",
         {{-30, true, 1.0, 0}, {-30, true, 1.1, 1}}},
        {"a pause longer than 0.22 s starts again",
         {{40, true, 1.0, 0}, {40, true, 1.23, 0}, {18, true, 1.3, -1}}},
        {"a pause of exactly 0.22 s still gathers",
         {{40, true, 1.0, 0}, {18, true, 1.22, -1}}},
        {"a change of direction starts again",
         {{40, true, 1.0, 0}, {-40, true, 1.05, 0}, {-18, true, 1.1, 1}}},
        {"a mouse-wheel tick turns at once, the next waits for the pause",
         {{-1, false, 2.0, 1}, {-1, false, 2.36, 0}, {-1, false, 2.37, 1}}},
        {"momentum events are ignored",
         {{80, true, 1.0, 0, true}, {30, true, 1.05, 0}, {30, true, 1.1, -1}}},
        {"exactly the threshold turns", {{58, true, 1.0, -1}}},
    };
    for (const Case& c : cases) {
        PageTurnScroll scroll;
        for (size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            EXPECT_EQ(scroll.feed(e.dy, e.precise, e.momentum, e.time), e.turn)
                << c.name << ", event " << i;
        }
    }

    EXPECT_EQ(panDeltas(QPointF(3, -1), false), QPointF(75, -25));
    EXPECT_EQ(panDeltas(QPointF(3, -1), true), QPointF(3, -1));
}

TEST(SurfaceInput, ReleaseDistanceKeysAndRectangles)
{
    // At zoom 2, 1.6 page points are 3.2 view points (select again), 1.4 are 2.8 (keep).
    EXPECT_TRUE(releaseReselects(QPointF(100, 100), QPointF(101.6, 100), 2));
    EXPECT_FALSE(releaseReselects(QPointF(100, 100), QPointF(101.4, 100), 2));
    EXPECT_FALSE(releaseReselects(QPointF(100, 100), QPointF(101.5, 100), 2));  // exactly 3

    struct KeyCase {
        int key;
        SurfaceKey action;
    } keys[] = {
        {Qt::Key_Escape, SurfaceKey::clearSelection}, {Qt::Key_Left, SurfaceKey::previous},
        {Qt::Key_PageUp, SurfaceKey::previous},       {Qt::Key_Right, SurfaceKey::next},
        {Qt::Key_PageDown, SurfaceKey::next},         {Qt::Key_Up, SurfaceKey::passOn},
        {Qt::Key_Down, SurfaceKey::passOn},           {Qt::Key_A, SurfaceKey::passOn},
    };
    for (const KeyCase& k : keys)
        EXPECT_EQ(surfaceKey(k.key), k.action) << k.key;

    EXPECT_EQ(spannedRect(QPointF(50, 10), QPointF(20, 40)), QRectF(20, 10, 30, 30));
}

TEST(SurfaceInput, WidgetPositionsBecomePageSpace)
{
    // A widget 400 high: its bottom-left corner is the surface's origin.
    EXPECT_EQ(surfacePoint(QPointF(10, 400), 400), QPointF(10, 0));
    EXPECT_EQ(surfacePoint(QPointF(10, 0), 400), QPointF(10, 400));

    PaperPresentation none;
    EXPECT_EQ(pagePoint(QPointF(7, 9), none), QPointF(7, 9));

    // A 595 x 842 page with its crop box moved: page space is offset by the crop origin.
    auto page = PDFPage::blank();
    page->setBoundsForBox(QRectF(100, 50, 400, 600), PDFBox::Crop);
    PaperPresentation p;
    p.page = page;
    p.scale = 2;
    p.viewport = QPointF(40, 100);
    // (10 + 40) / 2 = 25, (20 + 100) / 2 = 60 in the displayed page, plus the crop origin.
    const QPointF q = pagePoint(QPointF(10, 20), p);
    EXPECT_NEAR(q.x(), 125, 1e-9);
    EXPECT_NEAR(q.y(), 110, 1e-9);

    // Turned a quarter: moving along the displayed x moves along page y only, and the
    // displayed origin is a corner of the crop box.
    page->setRotation(90);
    p.viewport = QPointF(0, 0);
    p.scale = 1;
    const QPointF origin = pagePoint(QPointF(0, 0), p);
    const QPointF along = pagePoint(QPointF(10, 0), p);
    EXPECT_NEAR(std::abs(along.y() - origin.y()), 10, 1e-9);
    EXPECT_NEAR(along.x(), origin.x(), 1e-9);
    const QRectF crop = page->boundsForBox(PDFBox::Crop);
    EXPECT_TRUE(crop.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(origin));
}

}  // namespace
}  // namespace quor
