// The page organiser: which toolbar actions are enabled and titled, the column buttons and
// chapter titles, the grid geometry, clicks with Ctrl and Shift, the keyboard, what a page drop
// does (forward and backward, stale or foreign payloads, a drop onto the selection), a real
// drag of a cell undone again, a drag while a search is scanning, and thumbnails that load off
// the UI thread for the cells on screen, made at the pixel size the cells draw them.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"
#include "ui/action.h"
#include "ui/organizer.h"
#include "ui/organizer_drop.h"
#include "ui/organizer_grid.h"
#include "ui/organizer_toolbar.h"
#include "ui/page_thumbnail.h"
#include "ui/thumbnail_loader.h"
#include "ui/workspace_view.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace quor {
namespace {

using Command = OrganizerToolbar::Command;
using uitest::waitUntil;

const QString kBook = QStringLiteral("009-pdflatex-geotopo/GeoTopo-komprimiert.pdf");

class OrganizerTest : public uitest::WidgetTest {
protected:
    void TearDown() override
    {
        organizer.reset();
        s.reset();
        uitest::WidgetTest::TearDown();
    }

    void make(int pages, QSize size = QSize(1400, 900))
    {
        s = open(QStringLiteral("pages.pdf"), pages);
        begin(size);
    }
    void begin(QSize size)
    {
        for (const auto& page : s->session().pages())
            original.push_back(page->pdf().get());
        s->switchMode(Mode::organize);
        organizer = std::make_unique<Organizer>(*s);
        organizer->resize(size);
        ASSERT_TRUE(uitest::showActive(*organizer));
    }
    // The current page order as the pages' original one-based numbers.
    std::vector<int> order() const
    {
        std::vector<int> numbers;
        for (const auto& page : s->session().pages()) {
            const auto at = std::find(original.begin(), original.end(), page->pdf().get());
            numbers.push_back(int(at - original.begin()) + 1);
        }
        return numbers;
    }
    OrganizerGrid& grid() { return *organizer->grid(); }
    OrganizerToolbar& toolbar() { return *organizer->toolbar(); }
    QPoint centre(int index)
    {
        grid().scrollTo(grid().model()->index(index, 0));
        return grid().cellRect(index).center();
    }
    void click(int index, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, keys, centre(index));
    }
    void key(int k, Qt::KeyboardModifiers keys = {})
    {
        QTest::keyClick(&grid(), Qt::Key(k), keys);
    }
    QString payload(int index) const { return OrganizerDrop::payload(s->revision(), index); }

    std::unique_ptr<Workspace> s;
    std::unique_ptr<Organizer> organizer;
    std::vector<PDFPage*> original;
};

TEST_F(OrganizerTest, ActionsEnableByTheSelectionAndShowTitlesByTheWidth)
{
    make(6);
    struct Case {
        std::set<int> selected;
        std::set<Command> disabled;
    } cases[] = {
        {{},
         {Command::earlier, Command::later, Command::rotateLeft, Command::rotateRight,
          Command::remove, Command::crop, Command::extract}},
        {{0}, {Command::earlier}},
        {{5}, {Command::later}},
        {{2, 3}, {}},
        {{0, 1, 2, 3, 4, 5}, {Command::earlier, Command::later, Command::remove}},
    };
    for (const Case& c : cases) {
        s->setSelected(c.selected);
        for (int i = 0; i <= int(Command::merge); ++i) {
            const auto command = Command(i);
            EXPECT_EQ(toolbar().action(command)->isEnabled(), !c.disabled.contains(command))
                << "command " << i << " with " << c.selected.size() << " selected";
        }
        EXPECT_EQ(toolbar().selectedText(), QStringLiteral("已选 %1 页").arg(c.selected.size()));
    }
    EXPECT_EQ(toolbar().countText(), QStringLiteral("共 6 页"));

    // Select all and none.
    s->setSelected({1});
    EXPECT_EQ(toolbar().selectAll()->text(), QStringLiteral("全选"));
    QTest::mouseClick(toolbar().selectAll(), Qt::LeftButton);
    EXPECT_EQ(s->selected(), (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(toolbar().selectAll()->text(), QStringLiteral("取消全选"));
    QTest::mouseClick(toolbar().selectAll(), Qt::LeftButton);
    EXPECT_TRUE(s->selected().empty());

    // Titles by the organiser's width: the first five above 1320, extract above 1160.
    struct Width {
        int width;
        bool firstFive, extract;
    } widths[] = {{1321, true, true}, {1320, false, true}, {1161, false, true},
                  {1160, false, false}};
    for (const Width& w : widths) {
        organizer->resize(w.width, 900);
        for (int i = 0; i <= int(Command::merge); ++i) {
            const auto command = Command(i);
            const bool expected = command <= Command::remove ? w.firstFive
                                  : command == Command::extract ? w.extract
                                                                : true;
            EXPECT_EQ(toolbar().action(command)->options().label, expected)
                << "command " << i << " at " << w.width;
        }
    }
}

TEST_F(OrganizerTest, EarlierAndLaterMoveTheBlockOnePage)
{
    make(6);
    s->setSelected({2, 3});
    QTest::mouseClick(toolbar().action(Command::earlier), Qt::LeftButton);
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 4, 2, 5, 6}));
    EXPECT_EQ(s->selected(), (std::set<int>{1, 2}));
    s->undo();
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s->selected(), (std::set<int>{2, 3}));
    QTest::mouseClick(toolbar().action(Command::later), Qt::LeftButton);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 5, 3, 4, 6}));
    EXPECT_EQ(s->selected(), (std::set<int>{3, 4}));
}

TEST_F(OrganizerTest, DialogActionsOpenCropSplitExtractAndMerge)
{
    make(3);
    s->setSelected({1});
    QTest::mouseClick(toolbar().action(Command::crop), Qt::LeftButton);
    EXPECT_EQ(s->documentTool(), DocumentTool::crop());
    QTest::mouseClick(toolbar().action(Command::split), Qt::LeftButton);
    EXPECT_EQ(s->documentTool(), DocumentTool::batch(BatchFormat::split));
    s->setDocumentTool(std::nullopt);

    desktop.savePanelAnswers.push_back(std::nullopt);
    QTest::mouseClick(toolbar().action(Command::extract), Qt::LeftButton);
    ASSERT_EQ(desktop.savePanels.size(), 1u);
    EXPECT_TRUE(desktop.savePanels[0].suggestedName.endsWith(QStringLiteral(" - 选页.pdf")));

    // Merging into an opened document appends the files' pages.
    const QString more = path(QStringLiteral("more.pdf"));
    uitest::writePages(more, 2);
    desktop.openPanelAnswers.push_back(QStringList{more});
    QTest::mouseClick(toolbar().action(Command::merge), Qt::LeftButton);
    EXPECT_EQ(s->count(), 5);
    EXPECT_EQ(s->selected(), (std::set<int>{3, 4}));

    // Into the untouched sample, it makes a new document of the files instead.
    organizer.reset();
    original.clear();
    s = std::make_unique<Workspace>(desktop);
    ASSERT_TRUE(s->isSample());
    begin(QSize(1400, 900));
    desktop.openPanelAnswers.push_back(QStringList{more});
    QTest::mouseClick(toolbar().action(Command::merge), Qt::LeftButton);
    EXPECT_FALSE(s->isSample());
    EXPECT_EQ(s->count(), 2);
}

TEST_F(OrganizerTest, ColumnButtonsStopAtTwoAndSixAndTitlesHideAtSix)
{
    s = std::make_unique<Workspace>(desktop, test::openCorpus(kBook), test::corpusPath(kBook));
    begin(QSize(1400, 900));
    // The first outline chapter that starts on some page.
    int titled = -1;
    QString expected;
    for (const Chapter& chapter : s->chapters()) {
        for (int i = 0; i < s->count(); ++i) {
            if (s->session().pages()[size_t(i)]->pdf() == chapter.page) {
                titled = i;
                expected = chapter.title;
                break;
            }
        }
        if (titled >= 0)
            break;
    }
    ASSERT_GE(titled, 0);

    EXPECT_EQ(organizer->density(), 4);
    EXPECT_EQ(grid().title(titled), expected);
    for (int density : {5, 6}) {
        QTest::mouseClick(toolbar().fewerColumns(), Qt::LeftButton);
        EXPECT_EQ(organizer->density(), density);
    }
    EXPECT_FALSE(toolbar().fewerColumns()->isEnabled());
    EXPECT_EQ(grid().title(titled), std::nullopt);
    QTest::mouseClick(toolbar().fewerColumns(), Qt::LeftButton);
    EXPECT_EQ(organizer->density(), 6);

    for (int density : {5, 4, 3, 2}) {
        QTest::mouseClick(toolbar().moreColumns(), Qt::LeftButton);
        EXPECT_EQ(organizer->density(), density);
    }
    EXPECT_FALSE(toolbar().moreColumns()->isEnabled());
    EXPECT_TRUE(toolbar().fewerColumns()->isEnabled());
    EXPECT_EQ(grid().title(titled), expected);

    // Leaving the mode and coming back starts again at four columns, with the keyboard on the
    // grid.
    organizer->setFocus();
    s->switchMode(Mode::read);
    s->switchMode(Mode::organize);
    EXPECT_EQ(organizer->density(), 4);
    EXPECT_TRUE(waitUntil([this] { return grid().hasFocus(); }));
}

TEST(GridGeometry, CellsFollowTheAvailableSizeAndColumns)
{
    // 1468 wide, 846 high, 4 columns: c = 351, p = min(348, 380.68).
    GridGeometry grid{QSizeF(1468, 846), 4};
    EXPECT_DOUBLE_EQ(grid.column(), 351);
    EXPECT_DOUBLE_EQ(grid.pageHeight(), 348);
    EXPECT_EQ(grid.frame(), QSizeF(325, 348));
    // A narrow grid is limited by the width: p = (c - 44) * 1.24.
    GridGeometry narrow{QSizeF(664, 846), 6};
    EXPECT_DOUBLE_EQ(narrow.column(), 100);
    EXPECT_DOUBLE_EQ(narrow.pageHeight(), 56 * 1.24);
    // A low grid keeps the 185-point floor.
    GridGeometry low{QSizeF(1468, 300), 4};
    EXPECT_DOUBLE_EQ(low.pageHeight(), 185);

    const QRectF sixth = grid.cell(5);  // second row, second column
    EXPECT_DOUBLE_EQ(sixth.left(), 32 + 351 + 4);
    EXPECT_DOUBLE_EQ(sixth.width(), 343);
    EXPECT_DOUBLE_EQ(sixth.top(), 24 + grid.cellHeight() + 26);
    EXPECT_EQ(grid.indexAt(sixth.center(), 10), 5);
    EXPECT_EQ(grid.indexAt(sixth.center(), 5), -1);                          // past the end
    EXPECT_EQ(grid.indexAt(QPointF(sixth.center().x(), sixth.top() - 10), 10), -1);  // row gap
    EXPECT_EQ(grid.indexAt(QPointF(10, sixth.center().y()), 10), -1);           // padding
    EXPECT_DOUBLE_EQ(grid.contentHeight(10), 48 + 3 * grid.cellHeight() + 2 * 26);
}

TEST_F(OrganizerTest, ClicksSelectWithCtrlAndShiftAndDoubleClickOpensThePage)
{
    make(8);
    click(2);
    EXPECT_EQ(s->selected(), (std::set<int>{2}));
    EXPECT_EQ(s->pageIndex(), 2);
    click(4, Qt::ControlModifier);
    EXPECT_EQ(s->selected(), (std::set<int>{2, 4}));
    // Ctrl on a selected page removes it, but shows it and makes it the anchor.
    click(2, Qt::ControlModifier);
    EXPECT_EQ(s->selected(), (std::set<int>{4}));
    EXPECT_EQ(s->pageIndex(), 2);
    EXPECT_EQ(s->anchor(), 2);
    // Shift selects the range from the anchor, which stays; Shift wins over Ctrl.
    click(5, Qt::ShiftModifier);
    EXPECT_EQ(s->selected(), (std::set<int>{2, 3, 4, 5}));
    click(0, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(s->selected(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(s->anchor(), 2);
    // A click between cells does nothing.
    const QRect gap = grid().cellRect(0);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, QPoint(gap.center().x(), gap.bottom() + 12));
    EXPECT_EQ(s->selected(), (std::set<int>{0, 1, 2}));

    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, centre(6));
    EXPECT_EQ(s->mode(), Mode::read);
    EXPECT_EQ(s->pageIndex(), 6);
}

TEST_F(OrganizerTest, KeyboardMovesSelectsAllAndDeletes)
{
    make(10);
    grid().setFocus();
    click(1);
    key(Qt::Key_Right);
    EXPECT_EQ(s->selected(), (std::set<int>{2}));
    key(Qt::Key_Down);  // one row of four further
    EXPECT_EQ(s->pageIndex(), 6);
    key(Qt::Key_Down);  // past the last page: nothing
    EXPECT_EQ(s->pageIndex(), 6);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(s->selected(), (std::set<int>{4, 5, 6}));
    EXPECT_EQ(s->anchor(), 6);

    key(Qt::Key_Delete);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 8, 9, 10}));
    EXPECT_EQ(s->selected(), (std::set<int>{4}));

    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(s->selected().size(), 7u);
    key(Qt::Key_Delete);  // every page selected: nothing is deleted
    EXPECT_EQ(s->count(), 7);
    key(Qt::Key_Up);
    EXPECT_EQ(s->selected(), (std::set<int>{0}));
}

TEST(OrganizerDrop, PayloadAndDestination)
{
    const QUuid revision = QUuid::createUuid();
    const QString text = OrganizerDrop::payload(revision, 4);
    EXPECT_TRUE(text.startsWith(QStringLiteral("paper-page-") +
                                revision.toString(QUuid::WithoutBraces) + QStringLiteral("-")));
    EXPECT_EQ(OrganizerDrop::page(text, revision, 6), 4);
    EXPECT_EQ(OrganizerDrop::page(text, revision, 4), std::nullopt);  // no such page
    EXPECT_EQ(OrganizerDrop::page(text, QUuid::createUuid(), 6), std::nullopt);  // stale
    const QString head = OrganizerDrop::payload(revision, 0).chopped(1);
    for (const char* rest : {"", "+1", "-1", "1 ", "1x", "01a", "99999999999"})
        EXPECT_EQ(OrganizerDrop::page(head + QLatin1String(rest), revision, 6), std::nullopt)
            << rest;
    EXPECT_EQ(OrganizerDrop::page(QStringLiteral("hello"), revision, 6), std::nullopt);

    struct Case {
        std::set<int> selected;
        int from, target;
        std::optional<int> to;
    } cases[] = {
        {{1}, 1, 4, 4},        // forward: after the target
        {{4}, 4, 1, 1},        // backward: before the target
        {{2, 3}, 2, 5, 4},     // a block forward
        {{2, 3}, 3, 0, 0},     // a block backward
        {{1, 4}, 1, 3, 3},     // a split selection around the target
        {{2, 3}, 2, 3, std::nullopt},  // onto the selection
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrganizerDrop::destination(c.selected, c.from, c.target), c.to)
            << c.from << " -> " << c.target;
}

TEST_F(OrganizerTest, DropsMoveForwardAndBackwardAndRefuseStaleForeignAndSelf)
{
    make(6);
    s->setSelected({0});
    // The unselected page 2 onto page 5 is selected first, then moves after it.
    EXPECT_TRUE(OrganizerDrop::drop(*s, payload(1), 4));
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 4, 5, 2, 6}));
    EXPECT_EQ(s->selected(), (std::set<int>{4}));
    s->undo();
    // The unselected page 5 onto page 2 moves before it.
    EXPECT_TRUE(OrganizerDrop::drop(*s, payload(4), 1));
    EXPECT_EQ(order(), (std::vector<int>{1, 5, 2, 3, 4, 6}));
    s->undo();

    // Refusals leave the document as it was.
    const QString stale = payload(1);
    s->rotate(90);  // any edit makes a new revision
    const QUuid revision = s->revision();
    s->setSelected({2, 3});
    for (const QString& text : {stale, QStringLiteral("第 3 页"), payload(9), payload(2)}) {
        EXPECT_FALSE(OrganizerDrop::drop(*s, text, 3)) << text.toStdString();
        EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(s->revision(), revision);
    }
    EXPECT_EQ(s->selected(), (std::set<int>{2, 3}));

    // On the live grid: foreign text and files on a cell are not taken.
    for (bool files : {false, true}) {
        QMimeData data;
        if (files)
            data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("pages.pdf")))});
        else
            data.setText(QStringLiteral("paper-page-nonsense-1"));
        QDropEvent drop(QPointF(centre(0)), Qt::CopyAction | Qt::MoveAction, &data,
                        Qt::LeftButton, {});
        QApplication::sendEvent(grid().viewport(), &drop);
        EXPECT_FALSE(drop.isAccepted()) << files;
        EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    }
}

// The offscreen platform ends every QDrag at once without a drop, so the drag's way over the
// grid is played with the drag events a real drag delivers, carrying what the cell's drag
// carries.
TEST_F(OrganizerTest, DraggingACellOverTheGridMovesThePageAndUndoes)
{
    make(6);
    QWidget* viewport = grid().viewport();
    std::unique_ptr<QMimeData> data(grid().dragData(1));
    const auto actions = Qt::CopyAction | Qt::MoveAction;

    QDragEnterEvent enter(centre(1), actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    for (int over : {2, 3, 4}) {
        QDragMoveEvent move(centre(over), actions, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        EXPECT_TRUE(move.isAccepted());
        EXPECT_EQ(grid().targeted(), over);
    }
    QDropEvent drop(QPointF(centre(4)), actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(grid().targeted(), std::nullopt);
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 4, 5, 2, 6}));
    EXPECT_EQ(s->selected(), (std::set<int>{4}));
    EXPECT_EQ(s->pageIndex(), 4);

    s->undo();
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // The same data again names the state before the move: a drag from then is refused.
    QDropEvent late(QPointF(centre(0)), actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &late);
    EXPECT_FALSE(late.isAccepted());
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // Leaving the grid clears the drop target.
    std::unique_ptr<QMimeData> fresh(grid().dragData(0));
    QDragEnterEvent again(centre(3), actions, fresh.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &again);
    QDragMoveEvent over(centre(3), actions, fresh.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &over);
    EXPECT_EQ(grid().targeted(), 3);
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    EXPECT_EQ(grid().targeted(), std::nullopt);
}

TEST_F(OrganizerTest, ADropWhileASearchScansKeepsTheHitsOnTheirPages)
{
    make(40);
    s->find().open();
    s->setSelected({});
    // The first page is dropped after page 31 as soon as the scan published its first hits,
    // while the other pages are still to be scanned.
    bool dropped = false;
    bool midScan = false;
    QObject::connect(&s->find(), &FindSession::hitsChanged, organizer.get(), [&] {
        if (dropped || s->find().hits().empty())
            return;
        dropped = true;
        QTimer::singleShot(0, organizer.get(), [&] {
            midScan = s->find().searching() && s->find().scannedPageCount() < s->count();
            EXPECT_TRUE(OrganizerDrop::drop(*s, payload(0), 30));
        });
    });
    s->find().search(QStringLiteral("1"), s->document());
    ASSERT_TRUE(waitUntil([&] { return dropped && !s->find().searching(); }, 10000));
    EXPECT_TRUE(midScan);
    EXPECT_EQ(s->pageIndex(), 30);

    // Pages 1, 10 to 19, 21 and 31 contain a "1"; every hit names the page it is on now.
    std::set<int> expected;
    for (int i = 0; i < s->count(); ++i) {
        if (s->document()->pageAt(i)->string().contains(QLatin1Char('1')))
            expected.insert(i);
    }
    EXPECT_EQ(expected.size(), 13u);
    std::set<int> hitPages;
    for (const Hit& hit : s->find().hits()) {
        EXPECT_EQ(hit.id.page.get(), s->document()->pageAt(hit.index).get()) << hit.index;
        hitPages.insert(hit.index);
    }
    EXPECT_EQ(hitPages, expected);
}

TEST_F(OrganizerTest, ContextMenuReadsRotatesAndExtractsTheCellsPage)
{
    make(4);
    s->setSelected({0});
    std::unique_ptr<QMenu> menu(grid().contextMenu(2));
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("阅读此页"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("顺时针旋转"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("提取为 PDF…"));
    const int before = s->document()->pageAt(2)->rotation();
    items[1]->trigger();  // an unselected page is selected first, alone
    EXPECT_EQ(s->selected(), (std::set<int>{2}));
    EXPECT_EQ(s->document()->pageAt(2)->rotation(), (before + 90) % 360);
    EXPECT_EQ(s->document()->pageAt(0)->rotation(), before);
    items[0]->trigger();
    EXPECT_EQ(s->mode(), Mode::read);
    EXPECT_EQ(s->pageIndex(), 2);
}

TEST_F(OrganizerTest, ThumbnailsArriveForTheCellsOnScreenAndFollowTheCurrentPage)
{
    make(300);
    const auto visibleImagesArrive = [this] {
        return QTest::qWaitFor([this] {
            const std::vector<int> cells = grid().visibleCells();
            return !cells.empty() && std::all_of(cells.begin(), cells.end(), [this](int i) {
                return grid().loader().picture(i).current;
            });
        }, 20000);
    };
    ASSERT_TRUE(visibleImagesArrive());
    EXPECT_EQ(grid().visibleCells().front(), 0);
    EXPECT_LT(grid().loader().renderedPages().size(), 40u);

    // Going to a far page scrolls its cell into view; only the cells there (and a row around)
    // are asked for, never the pages scrolled past.
    s->go(250);
    const std::vector<int> cells = grid().visibleCells();
    EXPECT_NE(std::find(cells.begin(), cells.end(), 250), cells.end());
    ASSERT_TRUE(visibleImagesArrive());
    for (int index : grid().loader().renderedPages())
        EXPECT_TRUE(index < 40 || (index >= cells.front() - 4 && index <= cells.back() + 4))
            << index;
}

TEST_F(OrganizerTest, ThumbnailsAreMadeAtThePixelSizeTheCellsDrawThem)
{
    // Images come from the render thread at the size the cell shows them, so painting never
    // scales one; after a change of columns the cells get new images of their new size.
    make(40);
    for (int density : {4, 6, 5}) {
        SCOPED_TRACE(density);
        organizer->setDensity(density);
        ASSERT_TRUE(waitUntil([this] {
            const std::vector<int> cells = grid().visibleCells();
            return !cells.empty() && std::all_of(cells.begin(), cells.end(), [this](int i) {
                return grid().loader().picture(i).current;
            });
        }, 20000));
        const qreal ratio = grid().devicePixelRatioF();
        const QSizeF frame = grid().geometry().frame();
        for (int index : grid().visibleCells()) {
            const PageThumbnail cell =
                DocumentThumbnail(*s, index, false, PageThumbnail::Layout::grid(frame),
                                  &grid().loader())
                    .cell();
            ASSERT_FALSE(cell.isPlaceholder()) << index;
            const QSizeF shown = cell.imageRect(grid().cellRect(index)).size() * ratio;
            EXPECT_NEAR(cell.image().width(), shown.width(), 1.5) << index;
            EXPECT_NEAR(cell.image().height(), shown.height(), 1.5) << index;
        }
    }
}

TEST_F(OrganizerTest, EnteringTheModeInTheWindowShowsTheCurrentPagesCell)
{
    s = open(QStringLiteral("pages.pdf"), 120);
    WorkspaceView view(*s);
    view.resize(1400, 900);
    ASSERT_TRUE(uitest::showActive(view));
    s->go(100);
    s->switchMode(Mode::organize);
    OrganizerGrid& shown = *view.organizer()->grid();
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<int> cells = shown.visibleCells();
        return shown.isVisible() && std::find(cells.begin(), cells.end(), 100) != cells.end();
    }));
    EXPECT_TRUE(waitUntil([&] { return shown.hasFocus(); }));
}

}  // namespace
}  // namespace quor
