// The crop sheet: the region arithmetic of the sliders and the handles (never off the page,
// never under 5 %), the handles driven with the mouse, the scopes the sheet applies to, and a
// crop made in the sheet that undoes, redoes and reaches an exported copy.
#include "ui_fixture.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "ui/crop_handles.h"
#include "ui/crop_region.h"
#include "ui/crop_sheet.h"

#include <QCheckBox>
#include <QSlider>
#include <QTest>

namespace quor {
namespace {

using CropRegion::Edge;

void expectRect(const QRectF& actual, const QRectF& expected, const char* what)
{
    EXPECT_NEAR(actual.left(), expected.left(), 1e-9) << what;
    EXPECT_NEAR(actual.top(), expected.top(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

TEST(CropRegionTest, MarginsMovesAndCornersStayOnThePageAndAboveTheMinimum)
{
    const QRectF start = CropRegion::initial;
    for (Edge edge : {Edge::top, Edge::bottom, Edge::left, Edge::right})
        EXPECT_NEAR(CropRegion::margin(start, edge), 0.05, 1e-12);

    const struct {
        const char* what;
        QRectF result;
        QRectF expected;
    } cases[] = {
        // Margins: the opposite edge stays, the edge stops 5 % short of it.
        {"top 0.2", CropRegion::withMargin(start, Edge::top, 0.2), {0.05, 0.2, 0.9, 0.75}},
        {"top 0.95", CropRegion::withMargin(start, Edge::top, 0.95), {0.05, 0.9, 0.9, 0.05}},
        {"right 0.95", CropRegion::withMargin(start, Edge::right, 0.95), {0.05, 0.05, 0.05, 0.9}},
        {"bottom 0", CropRegion::withMargin(start, Edge::bottom, 0), {0.05, 0.05, 0.9, 0.95}},
        {"left 0.5", CropRegion::withMargin(QRectF(0.1, 0.1, 0.3, 0.3), Edge::left, 0.5),
         {0.35, 0.1, 0.05, 0.3}},
        // Moves keep the size and stop at the page's edges.
        {"move right", CropRegion::moved(QRectF(0.1, 0.2, 0.5, 0.4), {2, 0.1}), {0.5, 0.3, 0.5, 0.4}},
        {"move up left", CropRegion::moved(QRectF(0.1, 0.2, 0.5, 0.4), {-1, -1}), {0, 0, 0.5, 0.4}},
        // Corners: the opposite edges stay; past them the corner stops 5 % short.
        {"top left past", CropRegion::withCorner(start, 0, {1.2, 1.3}), {0.9, 0.9, 0.05, 0.05}},
        {"bottom right past", CropRegion::withCorner(start, 3, {-1, -1}), {0.05, 0.05, 0.05, 0.05}},
        {"top right out", CropRegion::withCorner(start, 1, {1.4, -0.3}), {0.05, 0, 0.95, 0.95}},
        {"bottom left", CropRegion::withCorner(start, 2, {0.25, 0.5}), {0.25, 0.05, 0.7, 0.45}},
    };
    for (const auto& c : cases)
        expectRect(c.result, c.expected, c.what);
}

class CropSheetTest : public uitest::WidgetTest {
protected:
    static QRectF cropBox(PDFDocument& document, int index)
    {
        return document.pageAt(index)->boundsForBox(PDFBox::Crop).normalized();
    }
};

TEST_F(CropSheetTest, OpensWithFivePercentMarginsOnTheCurrentPage)
{
    auto ws = open("report.pdf", 4);
    ws->go(2);
    CropSheet sheet(*ws);
    for (Edge edge : {Edge::top, Edge::bottom, Edge::left, Edge::right}) {
        EXPECT_EQ(sheet.percent(edge)->text(), "5%");
        EXPECT_EQ(sheet.slider(edge)->value(), 5);
    }
    EXPECT_EQ(sheet.applyButton()->text(), "裁剪 1 页");
    EXPECT_EQ(sheet.caption()->text(), "第 3 页");
    EXPECT_EQ(sheet.previewIndex(), 2);
    EXPECT_EQ(sheet.selection(), std::set<int>{2});
    EXPECT_TRUE(sheet.allToggle()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.size(), QSize(712, 456));

    // The sliders: the top margin cannot pass the bottom edge less 5 %.
    sheet.slider(Edge::top)->setValue(95);
    expectRect(sheet.region(), QRectF(0.05, 0.90, 0.9, 0.05), "top slider");
    EXPECT_EQ(sheet.percent(Edge::top)->text(), "90%");
    EXPECT_EQ(sheet.slider(Edge::top)->value(), 90);
    sheet.slider(Edge::right)->setValue(30);
    expectRect(sheet.region(), QRectF(0.05, 0.90, 0.65, 0.05), "right slider");

    // Reset shows the whole page, which cannot be applied.
    QTest::mouseClick(sheet.resetButton(), Qt::LeftButton);
    for (Edge edge : {Edge::top, Edge::bottom, Edge::left, Edge::right})
        EXPECT_EQ(sheet.percent(edge)->text(), "0%");
    EXPECT_FALSE(sheet.applyButton()->isEnabled());
}

TEST_F(CropSheetTest, HandlesMoveAndResizeTheRegionAfterTenPoints)
{
    auto ws = open("report.pdf", 1);
    CropSheet sheet(*ws);
    ASSERT_TRUE(uitest::showActive(sheet));
    CropHandles* handles = sheet.handles();
    const QSize size = handles->size();
    ASSERT_GT(size.width(), 100);
    // The image keeps the page's proportions (612 x 792).
    EXPECT_NEAR(double(size.width()) / size.height(), 612.0 / 792.0, 0.01);

    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(handles, Qt::LeftButton, {}, from);
        const QPoint step = (to - from) / 4;
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(handles, i == 4 ? to : from + step * i);
        QTest::mouseRelease(handles, Qt::LeftButton, {}, to);
    };
    const QPoint centre = handles->regionRect().center().toPoint();

    // A short drag moves nothing.
    drag(centre, centre + QPoint(6, 5));
    expectRect(sheet.region(), CropRegion::initial, "short drag");

    // Shrink from the bottom-right corner, then move the region far right: it stops at the
    // page's edge with its size unchanged.
    drag(handles->corner(3).toPoint(), QPoint(size.width() / 2, size.height() / 2));
    const QRectF shrunk = sheet.region();
    EXPECT_NEAR(shrunk.right(), 0.5, 0.01);
    EXPECT_NEAR(shrunk.bottom(), 0.5, 0.01);
    EXPECT_EQ(sheet.slider(Edge::right)->value(), qRound((1 - shrunk.right()) * 100));
    const QPoint inside = handles->regionRect().center().toPoint();
    drag(inside, inside + QPoint(size.width() * 2, 0));
    EXPECT_NEAR(sheet.region().right(), 1, 1e-9);
    EXPECT_NEAR(sheet.region().width(), shrunk.width(), 1e-9);
    EXPECT_NEAR(sheet.region().top(), shrunk.top(), 1e-9);

    // The top-left handle dragged past the bottom-right corner stops 5 % short of it.
    const QRectF before = sheet.region();
    drag(handles->corner(0).toPoint(), QPoint(size.width() - 1, size.height() - 1));
    EXPECT_NEAR(sheet.region().left(), before.right() - 0.05, 1e-9);
    EXPECT_NEAR(sheet.region().top(), before.bottom() - 0.05, 1e-9);
    EXPECT_NEAR(sheet.region().right(), before.right(), 1e-9);
}

TEST_F(CropSheetTest, AppliesToTheSelectedOrAllPagesAsOneUndoableEdit)
{
    auto ws = open("report.pdf", 6);
    ws->switchMode(Mode::organize);
    ws->setSelected({2, 4});
    PDFDocument& document = *ws->document();
    const QRectF full = cropBox(document, 0);

    {
        CropSheet sheet(*ws);
        EXPECT_EQ(sheet.caption()->text(), "第 3 页");
        EXPECT_EQ(sheet.applyButton()->text(), "裁剪 2 页");
        QTest::mouseClick(sheet.allToggle(), Qt::LeftButton);
        EXPECT_EQ(sheet.applyButton()->text(), "裁剪 6 页");
        sheet.allToggle()->setChecked(false);

        sheet.setRegion(QRectF(0, 0, 1, 0.5));
        sheet.open();
        QTest::keyClick(&sheet, Qt::Key_Return);
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
    // The top half of pages 3 and 5 as displayed; the others keep their boxes.
    const QRectF top(full.left(), full.top() + full.height() / 2, full.width(), full.height() / 2);
    for (int i = 0; i < 6; ++i)
        expectRect(cropBox(document, i), i == 2 || i == 4 ? top : full, "after crop");
    EXPECT_FALSE(ws->zoom());

    ws->undo();
    for (int i = 0; i < 6; ++i)
        expectRect(cropBox(document, i), full, "after undo");
    ws->redo();
    expectRect(cropBox(document, 2), top, "after redo");
    expectRect(cropBox(document, 4), top, "after redo");

    // The copy carries the crop boxes.
    desktop.savePanelAnswers = {path("copy.pdf")};
    ASSERT_TRUE(ws->savePanel());
    const std::shared_ptr<PDFDocument> copy = Workspace::read(path("copy.pdf"));
    expectRect(cropBox(*copy, 2), top, "copy");
    expectRect(cropBox(*copy, 1), full, "copy");

    // When every page is targeted already the toggle is not offered.
    ws->setSelected({0, 1, 2, 3, 4, 5});
    CropSheet every(*ws);
    EXPECT_FALSE(every.allToggle()->isVisibleTo(&every));
    EXPECT_EQ(every.applyButton()->text(), "裁剪 6 页");
}

TEST_F(CropSheetTest, CancelLeavesThePagesAlone)
{
    auto ws = open("report.pdf", 2);
    const QRectF full = cropBox(*ws->document(), 0);
    CropSheet sheet(*ws);
    sheet.open();
    sheet.setRegion(QRectF(0.2, 0.2, 0.5, 0.5));
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    expectRect(cropBox(*ws->document(), 0), full, "cancelled");
    EXPECT_FALSE(ws->canUndo());
}

}  // namespace
}  // namespace quor
