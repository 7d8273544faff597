// Going to pages, selecting pages with modifiers, panning, zooming, modes and panels, the
// structure edits with undo and redo, thumbnails and the search glue.
#include "workspace_fixture.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_page.h"
#include "workspace/appearance.h"

#include <cmath>

namespace quor::testing {
namespace {

using NavigationTest = WorkspaceTest;

TEST_F(NavigationTest, SelectingPagesWithShiftAndCommand)
{
    auto ws = open(makePdf("十页.pdf", plainPages(10)));
    ws->select(5);
    EXPECT_EQ(ws->selected(), std::set<int>{5});
    EXPECT_EQ(ws->anchor(), 5);

    ws->select(2, SelectModifier::shift);
    EXPECT_EQ(ws->selected(), (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(ws->anchor(), 5);
    EXPECT_EQ(ws->pageIndex(), 2);
    ws->select(7, SelectModifier::shift);
    EXPECT_EQ(ws->selected(), (std::set<int>{5, 6, 7}));
    EXPECT_EQ(ws->anchor(), 5);

    // Command on a selected page removes it but still shows it and makes it the anchor.
    ws->setPan({0.2, 0.3});
    ws->select(6, SelectModifier::command);
    EXPECT_EQ(ws->selected(), (std::set<int>{5, 7}));
    EXPECT_EQ(ws->anchor(), 6);
    EXPECT_EQ(ws->pageIndex(), 6);
    EXPECT_EQ(ws->pan(), QPointF(0.5, 1.0));
    ws->select(9, SelectModifier::command);
    EXPECT_EQ(ws->selected(), (std::set<int>{5, 7, 9}));

    // Shift wins over Command.
    ws->select(8, SelectModifier::shift | SelectModifier::command);
    EXPECT_EQ(ws->selected(), (std::set<int>{8, 9}));
    EXPECT_EQ(ws->anchor(), 9);

    // Out of range: nothing.
    ws->select(10);
    ws->select(-1, SelectModifier::command);
    EXPECT_EQ(ws->selected(), (std::set<int>{8, 9}));
    EXPECT_EQ(ws->pageIndex(), 8);

    EXPECT_EQ(selectModifiers(Qt::ShiftModifier | Qt::ControlModifier),
              SelectModifier::shift | SelectModifier::command);
    EXPECT_EQ(selectModifiers(Qt::AltModifier), SelectModifiers());
}

TEST_F(NavigationTest, GoingToAPageAndItsTarget)
{
    auto ws = open(makePdf("页.pdf", {{QSizeF(612, 792), {"一"}},
                                      {QSizeF(612, 792), {"二"}, 90},
                                      {QSizeF(612, 792), {"三"}}}));
    const auto selection = ws->current()->selectionForRange(0, 1);
    ws->setQuickSelection(selection);
    ws->setPan({0.3, 0.3});

    ws->go(ws->count());  // out of range: not even the selection is cleared
    ws->go(-1);
    EXPECT_EQ(ws->quickSelection(), selection);
    EXPECT_EQ(ws->pan(), QPointF(0.3, 0.3));
    EXPECT_EQ(ws->pageIndex(), 0);

    ws->setActiveMark(PDFAnnotation::create(QRectF(0, 0, 4, 4), AnnotationKind::Square));
    ws->go(2, QRectF(-10, 780, 20, 30));  // mid point at the top left corner
    EXPECT_EQ(ws->pageIndex(), 2);
    EXPECT_EQ(ws->pan(), QPointF(0, 1));
    EXPECT_EQ(ws->quickSelection(), std::nullopt);
    EXPECT_EQ(ws->activeMark(), nullptr);

    ws->go(0, QRectF(143, 188, 20, 20));  // mid (153, 198) of 612 x 792
    EXPECT_DOUBLE_EQ(ws->pan().x(), 0.25);
    EXPECT_DOUBLE_EQ(ws->pan().y(), 0.25);

    // On a page turned by 90 degrees the page's left edge is shown on top: page (100, 600)
    // is shown at (600, 512) of 792 x 612.
    ws->go(1, QRectF(90, 590, 20, 20));
    EXPECT_NEAR(ws->pan().x(), 600.0 / 792, 1e-9);
    EXPECT_NEAR(ws->pan().y(), 512.0 / 612, 1e-9);

    ws->turnPage(1);
    EXPECT_EQ(ws->pageIndex(), 2);
    EXPECT_EQ(ws->pan(), QPointF(0.5, 1.0));
    ws->turnPage(1);
    EXPECT_EQ(ws->pageIndex(), 2);
    ws->turnPage(-2);
    EXPECT_EQ(ws->pageIndex(), 0);
}

TEST_F(NavigationTest, PanningByScrollDeltas)
{
    auto ws = open(makePdf("页.pdf", plainPages(1)));
    struct Row {
        QPointF start;
        qreal dx, dy;
        QSizeF overflow;
        QPointF expected;
    };
    const Row rows[] = {
        {{0.5, 0.5}, 30, 40, QSizeF(0, 0), {0.5, 0.5}},
        {{0.5, 0.5}, 0, 10, QSizeF(200, 0), {0.45, 0.5}},  // vertical wheel pans sideways
        {{0.5, 0.5}, 10, 20, QSizeF(100, 200), {0.4, 0.6}},
        {{0.5, 0.5}, 0, 10, QSizeF(100, 200), {0.5, 0.55}},
        {{0.1, 0.9}, 50, 50, QSizeF(100, 100), {0, 1}},      // clamped
        {{0.9, 0.1}, -50, -50, QSizeF(100, 100), {1, 0}},
    };
    for (const Row& row : rows) {
        ws->setPan(row.start);
        ws->panPage(row.dx, row.dy, row.overflow);
        EXPECT_NEAR(ws->pan().x(), row.expected.x(), 1e-12) << row.dx << "," << row.dy;
        EXPECT_NEAR(ws->pan().y(), row.expected.y(), 1e-12) << row.dx << "," << row.dy;
    }
}

TEST_F(NavigationTest, ZoomStepsStartFromTheShownScaleAndAreClamped)
{
    auto ws = open(makePdf("页.pdf", plainPages(1)));
    ws->setEffectiveZoom(3.9);
    ws->zoomBy(Workspace::zoomInStep);
    EXPECT_EQ(ws->zoom(), 4.0);
    ws->setEffectiveZoom(0.16);
    ws->zoomBy(Workspace::zoomOutStep);
    EXPECT_EQ(ws->zoom(), 0.15);
    ws->setEffectiveZoom(0.5);
    ws->zoomBy(Workspace::zoomInStep);
    EXPECT_DOUBLE_EQ(*ws->zoom(), 0.575);
}

TEST_F(NavigationTest, SwitchingModesSetsTheToolAndPanels)
{
    auto ws = open(makePdf("八页.pdf", plainPages(8)));
    ws->go(6);
    ws->setInspector(false);
    ws->switchMode(Mode::organize);
    EXPECT_EQ(ws->selected(), std::set<int>{6});
    EXPECT_EQ(ws->anchor(), 6);
    EXPECT_EQ(ws->tool(), Tool::textSelect);
    EXPECT_FALSE(ws->inspector());

    ws->switchMode(Mode::annotate);
    EXPECT_EQ(ws->tool(), Tool::highlight);
    EXPECT_TRUE(ws->inspector());

    ws->setInspector(false);
    ws->switchMode(Mode::sign);
    EXPECT_EQ(ws->tool(), Tool::text);
    EXPECT_TRUE(ws->inspector());

    // The active mode again leaves an open search alone; another mode closes it.
    ws->beginSearch();
    ws->setTool(Tool::date);
    ws->switchMode(Mode::sign);
    EXPECT_TRUE(ws->find().showFind());
    EXPECT_EQ(ws->tool(), Tool::date);
    ws->switchMode(Mode::read);
    EXPECT_FALSE(ws->find().showFind());
    EXPECT_EQ(ws->tool(), Tool::textSelect);

    // Searching from organise mode goes back to reading; hiding the sidebar ends the search.
    ws->switchMode(Mode::organize);
    ws->setSidebar(false);
    ws->beginSearch();
    EXPECT_EQ(ws->mode(), Mode::read);
    EXPECT_TRUE(ws->sidebar());
    EXPECT_TRUE(ws->find().showFind());
    ws->toggleSidebar();
    EXPECT_FALSE(ws->find().showFind());
    EXPECT_FALSE(ws->sidebar());
}

TEST_F(NavigationTest, AppearanceFlipsTheProcessWideFlag)
{
    auto ws = open(makePdf("页.pdf", plainPages(1)));
    ASSERT_TRUE(Appearance::shared().dark());
    SignalCounter workspace(ws.get(), &Workspace::darkChanged);
    SignalCounter process(&Appearance::shared(), &Appearance::darkChanged);
    ws->switchAppearance();
    EXPECT_FALSE(ws->dark());
    EXPECT_FALSE(Appearance::shared().dark());
    ws->switchAppearance();
    EXPECT_TRUE(ws->dark());
    EXPECT_TRUE(Appearance::shared().dark());
    EXPECT_EQ(workspace.count(), 2);
    EXPECT_EQ(process.count(), 2);
}

TEST_F(NavigationTest, UndoAndRedoOfStructureEditsRestoreTheFocus)
{
    auto ws = open(makePdf("五页.pdf", plainPages(5)));
    auto third = ws->session().pages()[2]->pdf();
    ws->switchMode(Mode::organize);
    ws->select(1);
    ws->select(2, SelectModifier::shift);
    ws->deletePages();
    EXPECT_EQ(ws->count(), 3);
    const int afterIndex = ws->pageIndex();
    const std::set<int> afterSelection = ws->selected();
    EXPECT_LT(afterIndex, 3);

    ws->select(0);
    ws->undo();
    EXPECT_EQ(ws->count(), 5);
    EXPECT_EQ(ws->pageIndex(), 2);
    EXPECT_EQ(ws->selected(), (std::set<int>{1, 2}));
    EXPECT_EQ(ws->anchor(), 1);
    EXPECT_EQ(ws->current(), third);

    ws->redo();
    EXPECT_EQ(ws->count(), 3);
    EXPECT_EQ(ws->pageIndex(), afterIndex);
    EXPECT_EQ(ws->selected(), afterSelection);

    // A moved page is shown where it went.
    ws->undo();
    ws->select(4);
    ws->move(0);
    EXPECT_EQ(ws->session().pages()[0]->pdf(), ws->current());
    EXPECT_EQ(ws->pageIndex(), 0);

    // Annotation and rotation edits give no focus: the shown page stays.
    ws->switchMode(Mode::annotate);
    ws->go(3);
    ws->box(QRectF(50, 50, 100, 100));
    ws->go(1);
    ws->setQuickSelection(ws->current()->selectionForRange(0, 1));
    ws->undo();
    EXPECT_EQ(ws->pageIndex(), 1);
    EXPECT_EQ(ws->quickSelection(), std::nullopt);
    EXPECT_TRUE(ws->session().pages()[3]->pdf()->annotations().empty());

    // Nothing to redo after a new edit: redo changes nothing.
    ws->setSelected({1});
    ws->rotate(-90);
    EXPECT_EQ(ws->current()->rotation(), 270);
    EXPECT_FALSE(ws->canRedo());
    const QUuid revision = ws->revision();
    ws->redo();
    EXPECT_EQ(ws->revision(), revision);
}

TEST_F(NavigationTest, ThumbnailsOfPagesAndNothingOutOfRange)
{
    auto ws = open(makePdf("两页.pdf", plainPages(2)));
    EXPECT_TRUE(ws->thumb(-1).isNull());
    EXPECT_TRUE(ws->thumb(2).isNull());
    const QImage image = ws->thumb(1);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), 250);
    EXPECT_LE(image.height(), 338);
    EXPECT_GE(std::max(image.width(), image.height()), 249);
    EXPECT_EQ(ws->thumbnails().count(), 1);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20) << "the thumbnail shows the page's text";
}

TEST_F(NavigationTest, SearchGoesToTheFirstHitAndFollowsMovedPages)
{
    std::vector<PageSpec> pages = plainPages(4);
    pages[2].lines.append("这里有一只寄居蟹。");
    pages[3].lines.append("又一只寄居蟹躲在贝壳里。");
    auto ws = open(makePdf("寻找.pdf", pages));

    ws->beginSearch();
    ws->updateQuery("寄居蟹");
    ASSERT_TRUE(waitUntil([&] { return !ws->find().searching(); }));
    ASSERT_EQ(ws->find().hits().size(), 2u);
    EXPECT_EQ(ws->find().hitIndex(), 0);
    EXPECT_EQ(ws->pageIndex(), 2);
    // The hit is on the third line of the page, near the top: the view scrolls there.
    EXPECT_GT(ws->pan().y(), 0.8);
    EXPECT_LT(ws->pan().y(), 1.0);
    EXPECT_LT(ws->pan().x(), 0.5);

    ws->selectHit(ws->find().hitIndex() + 1);
    EXPECT_EQ(ws->pageIndex(), 3);
    ws->selectHit(ws->find().hitIndex() + 1);  // wraps around
    EXPECT_EQ(ws->pageIndex(), 2);

    // Moving the page with the current hit re-runs the search; the hit stays current.
    ws->switchMode(Mode::organize);  // closes the search...
    ws->beginSearch();               // ...and back to reading with a new search
    ws->updateQuery("寄居蟹");
    ASSERT_TRUE(waitUntil([&] { return !ws->find().searching(); }));
    ws->selectHit(1);
    ASSERT_EQ(ws->pageIndex(), 3);
    ws->setSelected({3});
    ws->move(0);
    ASSERT_TRUE(waitUntil([&] {
        return !ws->find().searching() && ws->find().hits().size() == 2;
    }));
    EXPECT_EQ(ws->find().hits()[size_t(ws->find().hitIndex())].index, 0);
}

}  // namespace
}  // namespace quor::testing
