// Placement of the quick action bar relative to a text selection on the visible frame.
#include "canvas/canvas_geometry.h"
#include "canvas/quick_action_layout.h"

#include "engine/pdf_builder.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

// A selection in displayed page space (y up) from x0..x1 and y0..y1.
QRectF sel(double x0, double y0, double x1, double y1)
{
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

std::optional<QPointF> place(const CanvasGeometry& g, const QRectF& selection, QPointF pan)
{
    return quickActionCentre(selection, g.frame, g.scale, g.overflow, pan);
}

TEST(QuickActionLayout, FloatsAboveASelectionUnlessItIsNearTheTop)
{
    const CanvasGeometry g = canvasGeometry(QSizeF(1000, 800), QSizeF(612, 792), std::nullopt);
    const QPointF pan(0.5, 1.0);
    const double s = g.scale;

    // Near the top: its top edge is 760 - 752 s (about 38.4) below the frame's top.
    const auto nearTop = place(g, sel(100, 740, 300, 752), pan);
    ASSERT_TRUE(nearTop);
    EXPECT_DOUBLE_EQ(nearTop->x(), 200 * s);
    EXPECT_DOUBLE_EQ(nearTop->y(), 760 - 740 * s + 30);

    // Further down the bar sits 30 points above the selection's top edge.
    const auto lower = place(g, sel(100, 400, 300, 412), pan);
    ASSERT_TRUE(lower);
    EXPECT_DOUBLE_EQ(lower->y(), 760 - 412 * s - 30);

    // The boundary: a top edge exactly 57 points down still gets the bar below.
    const double topAt57 = (760 - 57) / s;
    const auto boundary = place(g, sel(100, topAt57 - 10, 300, topAt57), pan);
    ASSERT_TRUE(boundary);
    EXPECT_NEAR(boundary->y(), 57 + 10 * s + 30, 1e-9);
}

TEST(QuickActionLayout, StaysInsideTheFrame)
{
    // A wide, low page: the bar below the selection would fall under the frame.
    const CanvasGeometry banner = canvasGeometry(QSizeF(1000, 800), QSizeF(800, 60), std::nullopt);
    const auto low = place(banner, sel(300, 2, 500, 50), QPointF(0.5, 1.0));
    ASSERT_TRUE(low);
    EXPECT_DOUBLE_EQ(low->y(), banner.frame.height() - 23);

    // Far left and far right are held 121 points from the frame's edges.
    const auto left = place(banner, sel(0, 20, 20, 30), QPointF(0.5, 1.0));
    const auto right = place(banner, sel(780, 20, 800, 30), QPointF(0.5, 1.0));
    ASSERT_TRUE(left && right);
    EXPECT_DOUBLE_EQ(left->x(), 121);
    EXPECT_DOUBLE_EQ(right->x(), banner.frame.width() - 121);

    // A frame narrower than the bar centres it 121 points from the left.
    const auto narrow = quickActionCentre(sel(150, 50, 190, 60), QSizeF(200, 300), 1.0,
                                          QSizeF(0, 0), QPointF(0.5, 1.0));
    ASSERT_TRUE(narrow);
    EXPECT_DOUBLE_EQ(narrow->x(), 121);
}

TEST(QuickActionLayout, HidesWhileTheSelectionIsScrolledOutOfView)
{
    const CanvasGeometry g = canvasGeometry(QSizeF(1000, 800), QSizeF(612, 792), 2.0);
    const QRectF nearPageBottom = sel(100, 100, 300, 112);
    // Showing the top of the page: the selection is 1360 points below the frame's top.
    EXPECT_FALSE(place(g, nearPageBottom, QPointF(0.5, 1.0)).has_value());
    // Scrolled to the bottom it is back, 544 points down, with the horizontal pan applied.
    const auto shown = place(g, nearPageBottom, QPointF(1.0, 0.0));
    ASSERT_TRUE(shown);
    EXPECT_DOUBLE_EQ(shown->y(), 768 - 224 - 30);
    EXPECT_DOUBLE_EQ(shown->x(), std::max(2 * 200.0 - 256, 121.0));

    // Overlap is half-open: a bottom edge exactly at the frame's top still shows, a top edge
    // exactly at the frame's bottom does not.
    const QSizeF frame(500, 400);
    EXPECT_TRUE(quickActionCentre(sel(0, 400, 10, 410), frame, 1, {}, {}).has_value());
    EXPECT_FALSE(quickActionCentre(sel(0, -10, 10, 0), frame, 1, {}, {}).has_value());
}

TEST(QuickActionLayout, SelectionBoundsAreTakenInTheDisplayedPage)
{
    // A word near the top left of an A4 page; shown rotated by 90 degrees, the page's top
    // edge becomes the displayed right edge and its left edge the displayed top.
    PDFBuilder builder;
    builder.addPage(QSizeF(595, 842));
    TextLine line;
    line.text = QStringLiteral("harbour");
    line.origin = QPointF(40, 800);
    line.size = 20;
    builder.page(0).add(line);
    auto doc = builder.document();
    ASSERT_TRUE(doc);
    const auto page = doc->pageAt(0);
    const auto selection = page->selectionForRange(0, 7);
    ASSERT_TRUE(selection && !selection->isEmpty());
    const QRectF upright = displayedSelectionBounds(*selection, *page);
    EXPECT_EQ(upright, selection->boundsForPage(*page).normalized());

    page->setRotation(90);
    const QRectF turned = displayedSelectionBounds(*selection, *page);
    EXPECT_NEAR(turned.width(), upright.height(), 0.01);
    EXPECT_NEAR(turned.height(), upright.width(), 0.01);
    EXPECT_NEAR(turned.left(), upright.top(), 0.01);
    EXPECT_NEAR(turned.bottom(), 595 - upright.left(), 0.01);

    // A selection on another page has no bounds here.
    builder.addPage(QSizeF(595, 842));
    auto other = builder.document();
    ASSERT_TRUE(other);
    EXPECT_TRUE(displayedSelectionBounds(*selection, *other->pageAt(1)).isNull());
}

}  // namespace
}  // namespace quor
