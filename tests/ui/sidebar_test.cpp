// The left column on the sample and on a 117-page book: page clicks and the current page's
// row, the outline and its targets, the page context menu, the export status, the search panel
// from typing to choosing a result, and the thumbnails that load off the UI thread for the
// rows on screen only.
#include "engine/pdf_document.h"
#include "support/corpus.h"
#include "support/scripted_desktop.h"
#include "ui/action.h"
#include "ui/outline_list.h"
#include "ui/page_list.h"
#include "ui/page_thumbnail.h"
#include "ui/search_panel.h"
#include "ui/search_results.h"
#include "ui/sidebar.h"
#include "ui/thumbnail_loader.h"
#include "workspace/appearance.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace quor {
namespace {

// The tests below rely on this book having 117 pages: the last row is 116, and jumps to rows 80
// and 110 to 112 land far away from the rows first on screen.
const QString kBook = QStringLiteral("009-pdflatex-geotopo/GeoTopo-komprimiert.pdf");

// Each test opens a document first and shows the sidebar second, because showSidebar dereferences
// the workspace. Tests then drive either side, by clicking widgets or by calling the workspace,
// and check that the other side followed.
class SidebarTest : public ::testing::Test {
protected:
    // The resource directory is process-wide state, so it is set before the test body creates a
    // Workspace and emptied again in TearDown.
    void SetUp() override { WorkspaceResources::setDirectory(QUOR_RESOURCES_DIR); }
    void TearDown() override
    {
        // The sidebar was built on a reference to the workspace, so it has to go first.
        sidebar.reset();
        s.reset();
        WorkspaceResources::setDirectory({});
        // The appearance is shared by the whole process, and the screenshot test also runs it in
        // light mode. Later tests compare colours that hold in dark mode only.
        Appearance::shared().setDark(true);
    }

    // No document is passed here, and the workspace then shows the built-in sample. The
    // expectations below fix its content: four chapters on pages 0 to 3, landscape pages and eight
    // outline entries.
    void openSample() { s = std::make_unique<Workspace>(desktop); }
    void openCorpus(const QString& relative)
    {
        s = std::make_unique<Workspace>(desktop, test::openCorpus(relative),
                                        test::corpusPath(relative));
    }
    // A failed ASSERT in here leaves only this helper, not the test that called it, so such a test
    // runs on with a sidebar that was never exposed.
    void showSidebar(int width = 182, int height = 800)
    {
        sidebar = std::make_unique<Sidebar>(*s);
        sidebar->resize(width, height);
        sidebar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
    }
    PageList& pages() { return *sidebar->pageList(); }
    // Waits until every row on screen shows an image of its page's current version.
    bool visibleImagesArrive()
    {
        // An empty list of rows counts as not ready: all_of is true for an empty range, so without
        // the check the wait could end before the list has laid out any row. The visible rows are
        // read again on each poll, so the wait also holds while the list is still scrolling.
        return QTest::qWaitFor([this] {
            const std::vector<int> rows = pages().visibleRows();
            return !rows.empty() && std::all_of(rows.begin(), rows.end(), [this](int row) {
                return pages().loader().picture(row).current;
            });
        }, 20000);
    }
    // The point is in viewport coordinates, so clicks go to the viewport and not to the list
    // itself. A row scrolled out of view gives a point outside the viewport.
    QPoint rowCentre(int row)
    {
        return pages().visualRect(pages().model()->index(row, 0)).center();
    }

    // Declaration order matters: members are destroyed in reverse, so the sidebar goes before the
    // workspace, and the workspace before the desktop it was given.
    ScriptedDesktop desktop;
    QTemporaryDir dir;
    std::unique_ptr<Workspace> s;
    std::unique_ptr<Sidebar> sidebar;
};

// Chinese text as an input method commits it.
void type(QWidget* field, const QString& text)
{
    // The event is sent straight to the field and handled before sendEvent returns, so callers can
    // check the result on the next line. The committed text replaces whatever is selected in the
    // field.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

// Pages and rows are both counted from 0, so row 2 is the page a reader calls page 3. Only the
// spoken label counts from 1: row 4 reads as page 5.
TEST_F(SidebarTest, PageClickShowsThePageAndTheListFollowsTheShownPage)
{
    openCorpus(kBook);
    showSidebar(182, 600);
    ASSERT_EQ(pages().model()->rowCount(), 117);
    EXPECT_EQ(pages().model()->index(4, 0).data(Qt::AccessibleTextRole).toString(), "第 5 页");

    // Rows 1 and 2 must be on screen at this height for the clicks to hit them. The right click
    // goes to another row than the left one, so a page change it caused would show as index 1.
    QTest::mouseClick(pages().viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(s->pageIndex(), 2);
    QTest::mouseClick(pages().viewport(), Qt::RightButton, {}, rowCentre(1));
    EXPECT_EQ(s->pageIndex(), 2) << "only a left click shows a page";

    // Turning to a page far down scrolls its row into view; turning to a visible neighbour
    // does not move the list.
    s->go(80);
    // Lets the event loop run, so that scrolling and layout are settled before the visible rows
    // are read.
    QTest::qWait(20);
    const std::vector<int> rows = pages().visibleRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(std::find(rows.begin(), rows.end(), 80) != rows.end());
    const int scrolled = pages().verticalScrollBar()->value();
    // Page 79 is the row just above 80. Comparing the scroll bar's value catches even a shift of
    // one pixel, which a comparison of visible rows could miss.
    s->go(79);
    QTest::qWait(20);
    EXPECT_EQ(pages().verticalScrollBar()->value(), scrolled);
}

// The buttons are checked through the workspace's outline flag as well as through the widgets. The
// title, the visible list and the highlighted button must all agree with that flag, and only one
// of the two lists may show at a time.
TEST_F(SidebarTest, HeaderSwitchesBetweenPagesAndOutline)
{
    openSample();
    showSidebar();
    EXPECT_EQ(sidebar->title(), "页面");
    EXPECT_TRUE(pages().isVisible());
    EXPECT_TRUE(sidebar->pagesButton()->options().active);

    QTest::mouseClick(sidebar->outlineButton(), Qt::LeftButton);
    EXPECT_TRUE(s->outline());
    EXPECT_EQ(sidebar->title(), "目录");
    EXPECT_TRUE(sidebar->outlineList()->isVisible());
    EXPECT_FALSE(pages().isVisible());
    EXPECT_TRUE(sidebar->outlineButton()->options().active);
    EXPECT_FALSE(sidebar->pagesButton()->options().active);

    QTest::mouseClick(sidebar->pagesButton(), Qt::LeftButton);
    EXPECT_FALSE(s->outline());
    EXPECT_TRUE(pages().isVisible());
}

TEST_F(SidebarTest, OutlineListsEntriesOfPresentPagesAndGoesToTheirTargets)
{
    openSample();
    s->setOutline(true);
    showSidebar();
    // Targets are page indexes counted from 0, and depth 0 is a chapter. Several entries may share
    // a target, as a chapter and its first section do.
    struct Expected {
        const char* title;
        int depth, target;
    } expected[] = {{"海岸观察手册", 0, 0}, {"本册内容", 1, 0}, {"潮汐与时间", 0, 1},
                    {"读懂潮线", 1, 1},     {"安全提示", 1, 1}, {"岸边的生物", 0, 2},
                    {"观察的礼节", 1, 2},   {"傍晚与记录", 0, 3}};
    std::vector<OutlineList::Entry> entries = OutlineList::entries(*s);
    // The sizes must match before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].title, expected[i].title);
        EXPECT_EQ(entries[i].depth, expected[i].depth) << expected[i].title;
        EXPECT_EQ(entries[i].target, expected[i].target) << expected[i].title;
    }

    const QList<QWidget*> rows = sidebar->outlineList()->rows();
    ASSERT_EQ(rows.size(), 8);
    // Row 6 leads to page index 2, and so does its chapter in row 5. Being active depends on the
    // target and not on the clicked row, so both light up, while rows 0 and 7, with targets 0 and
    // 3, stay plain.
    QTest::mouseClick(rows[6], Qt::LeftButton);
    EXPECT_EQ(s->pageIndex(), 2);
    // The cast is unchecked and relies on the outline's rows being PressButtons.
    auto active = [](QWidget* row) { return static_cast<PressButton*>(row)->press().active; };
    EXPECT_TRUE(active(rows[5]) && active(rows[6]));
    EXPECT_FALSE(active(rows[0]) || active(rows[7]));

    // Deleting page 3 drops the entries that led to it.
    s->switchMode(Mode::organize);
    // Index 2 is page 3. Rows 5 and 6 lead there, so 8 entries become 6, and the last chapter's
    // target drops from 3 to 2.
    s->setSelected({2});
    s->deletePages();
    entries = OutlineList::entries(*s);
    EXPECT_EQ(entries.size(), 6u);
    // The rows are fetched anew, since the list read before the deletion still has the old count.
    EXPECT_EQ(sidebar->outlineList()->rows().size(), 6);
    for (const auto& entry : entries)
        EXPECT_NE(entry.title, "岸边的生物");
    EXPECT_EQ(entries.back().target, 2) << "the last chapter's page moved up";
}

// A missing outline gives an empty list and leaves the page list untouched: it still has one row
// for each page.
TEST_F(SidebarTest, DocumentWithoutOutlineListsNothing)
{
    openCorpus("001-trivial/minimal-document.pdf");
    s->setOutline(true);
    showSidebar();
    EXPECT_TRUE(sidebar->outlineList()->rows().isEmpty());
    EXPECT_EQ(pages().model()->rowCount(), s->count());
}

TEST_F(SidebarTest, ContextMenuOpensTheOrganiserOrExtractsThePage)
{
    openSample();
    showSidebar();
    // The caller owns the returned menu. As a local it is destroyed when the test body ends,
    // before TearDown destroys the sidebar.
    std::unique_ptr<QMenu> menu(pages().contextMenu(2));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "在页面整理中打开");
    EXPECT_EQ(actions[1]->text(), "提取此页…");
    // Triggering the action directly runs its handler without popping up the menu. The handler has
    // to do three things: show the page, enter the organiser and make that page the whole
    // selection.
    actions[0]->trigger();
    EXPECT_EQ(s->pageIndex(), 2);
    EXPECT_EQ(s->mode(), Mode::organize);
    EXPECT_EQ(s->selected(), std::set<int>{2});

    // Extracting page 4 while pages 2 and 3 are selected writes page 4 alone.
    s->switchMode(Mode::read);
    s->setSelected({1, 2});
    const QString target = dir.filePath("第四页.pdf");
    // The scripted desktop answers the save panel with this path, so it must be in place before
    // the action is triggered.
    desktop.savePanelAnswers = {target};
    std::unique_ptr<QMenu> again(pages().contextMenu(3));
    again->actions()[1]->trigger();
    // Extraction works through the selection: the earlier {1, 2} is replaced by {3}, not extended.
    // A page count of 1 in the file read back rules out both the old selection (2 pages) and the
    // union of the two (3 pages).
    EXPECT_EQ(s->selected(), std::set<int>{3});
    const std::shared_ptr<PDFDocument> written = PDFDocument::fromFile(target);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->pageCount(), 1);
}

// The footer moves through four states: the untouched sample, edited but not exported, exported,
// and a file opened from disk. An edit after an export has to bring back the second state, which
// is why the page is rotated twice.
TEST_F(SidebarTest, FooterFollowsTheExportState)
{
    openSample();
    showSidebar();
    EXPECT_EQ(sidebar->footerText(), "示例文档");
    // Rotation acts on the selected pages, so one has to be selected first.
    s->setSelected({0});
    s->rotate(90);
    EXPECT_EQ(sidebar->footerText(), "尚未导出");
    desktop.savePanelAnswers = {dir.filePath("副本.pdf")};
    ASSERT_TRUE(s->savePanel());
    EXPECT_EQ(sidebar->footerText(), "副本已导出");
    s->rotate(90);
    EXPECT_EQ(sidebar->footerText(), "尚未导出");

    // The next assignment destroys the old workspace, so the sidebar that refers to it is dropped
    // first and built again on the new one.
    sidebar.reset();
    const QString copy = dir.filePath("副本.pdf");
    s = std::make_unique<Workspace>(desktop, PDFDocument::fromFile(copy), copy);
    showSidebar();
    EXPECT_EQ(sidebar->footerText(), "本机文件");
}

TEST_F(SidebarTest, SearchPanelFindsChoosesAndCloses)
{
    openSample();
    showSidebar(270, 800);
    // Qt gives keyboard focus only within the active window, so without this the focusWidget
    // checks below could fail although the field had asked for focus.
    QApplication::setActiveWindow(sidebar.get());
    // The search starts from the workspace, as it would from a shortcut, and the sidebar has to
    // react by swapping the page list for the panel and focusing the field.
    s->beginSearch();
    SearchPanel& panel = *sidebar->searchPanel();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(pages().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), panel.field());
    EXPECT_EQ(panel.status(), "搜索结果");
    EXPECT_FALSE(panel.previousButton()->isEnabled() || panel.nextButton()->isEnabled());
    EXPECT_FALSE(panel.clearButton()->isVisible());
    EXPECT_EQ(panel.results()->emptyText(), "输入要查找的文字");

    type(panel.field(), "潮线");
    // These checks run before the event loop turns, while the search is still under way. The empty
    // text is blank in this phase, so the panel does not claim that nothing matches before it
    // knows.
    EXPECT_EQ(s->find().query(), "潮线");
    EXPECT_EQ(panel.status(), "正在搜索…");
    EXPECT_TRUE(panel.results()->emptyText().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !s->find().searching(); }, 10000));
    const auto& hits = s->find().hits();
    // Two hits are the least that make the wrapping checks meaningful: with one, the first and the
    // last would be the same and moving would look like standing still.
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(panel.status(), QString("共 %1 处匹配").arg(hits.size()));
    EXPECT_EQ(panel.results()->model()->rowCount(), int(hits.size()));
    EXPECT_TRUE(panel.clearButton()->isVisible());
    EXPECT_TRUE(panel.nextButton()->isEnabled());

    // Choosing the last result shows its page; Return then wraps to the first.
    const int last = int(hits.size()) - 1;
    SearchResults& results = *panel.results();
    // The last row has to be inside the viewport for the click at its centre to reach it.
    results.scrollToBottom();
    QTest::mouseClick(results.viewport(), Qt::LeftButton, {},
                      results.visualRect(results.model()->index(last, 0)).center());
    EXPECT_EQ(s->find().hitIndex(), last);
    EXPECT_EQ(s->pageIndex(), hits[size_t(last)].index);
    // Return moves to the next hit and wraps at the end. With 5 hits, for example, the click gives
    // index 4, Return gives 0, and the previous button goes back to 4.
    QTest::keyClick(panel.field(), Qt::Key_Return);
    EXPECT_EQ(s->find().hitIndex(), 0);
    EXPECT_EQ(s->pageIndex(), hits[0].index);
    // It is enough that part of the first row shows. The list had been scrolled to the bottom, so
    // it must have followed the current hit.
    EXPECT_TRUE(results.viewport()->rect().intersects(
        results.visualRect(results.model()->index(0, 0))));
    QTest::mouseClick(panel.previousButton(), Qt::LeftButton);
    EXPECT_EQ(s->find().hitIndex(), last);

    // A word the sample lacks.
    panel.field()->selectAll();
    type(panel.field(), "沙漠");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !s->find().searching(); }, 10000));
    EXPECT_EQ(panel.results()->emptyText(), "没有匹配项。扫描件可能没有可检索的文字。");
    // With no hits the status returns to the plain heading instead of showing a count of 0.
    EXPECT_EQ(panel.status(), "搜索结果");

    // Clearing empties the query and the field together but keeps the search open with the focus
    // in the field. Only Escape closes the panel.
    QTest::mouseClick(panel.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(s->find().query().isEmpty());
    EXPECT_TRUE(panel.field()->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), panel.field());

    QTest::keyClick(panel.field(), Qt::Key_Escape);
    EXPECT_FALSE(s->find().showFind());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(pages().isVisible());
    EXPECT_EQ(sidebar->footerText(), "示例文档");
}

TEST_F(SidebarTest, ResultRowsAreAsTallAsTheirSnippetsSearchAfterSearch)
{
    // The list keeps each row's height while rows are appended; a new search replaces the
    // rows, and their heights must follow the new snippets, as in a list made afresh.
    openSample();
    showSidebar(270, 800);
    s->beginSearch();
    SearchResults& results = *sidebar->searchPanel()->results();
    // Measures each row through visualRect, which also answers for rows that are scrolled out of
    // view.
    const auto heights = [](SearchResults& list) {
        std::vector<int> rows;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            rows.push_back(list.visualRect(list.model()->index(row, 0)).height());
        return rows;
    };
    // The first word comes back at the end, so heights kept from the search in between would show
    // up as well as those kept from the first.
    for (const char* word : {"潮线", "海", "潮线"}) {
        SCOPED_TRACE(word);
        s->updateQuery(QString::fromUtf8(word));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !s->find().searching(); }, 10000));
        ASSERT_GE(s->find().hits().size(), 2u);
        // The reference list is created after the search has finished and so has no earlier rows
        // to remember. It gets the same size because the width decides how the snippets wrap, and
        // it is shown so that it is laid out before it is measured.
        SearchResults fresh(*s);
        fresh.resize(results.size());
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        EXPECT_EQ(heights(results), heights(fresh));
    }
}

// The query is trimmed before matching: " tide " marks 4 characters at 5, where "Tide" starts
// after the ellipsis, "the" and a space, and not the later one at 18. A query of spaces alone
// trims to nothing and must mark nothing.
TEST(SearchResultsEmphasis, MarksOnlyTheFirstOccurrenceIgnoringCase)
{
    struct Case {
        QString snippet, query;
        int start, length;  // -1: nothing marked
    } cases[] = {
        {"潮线在潮线之上", "潮线", 0, 2},
        {"…the Tide and the tide", " tide ", 5, 4},
        {"ABC", "abc", 0, 3},
        {"ＡＢＣ", "ABC", -1, 0},  // width is not folded here
        {"潮线", "   ", -1, 0},
    };
    for (const Case& c : cases) {
        const auto ranges = SearchResults::emphasis(c.snippet, c.query);
        if (c.start < 0) {
            EXPECT_TRUE(ranges.empty()) << c.snippet.toStdString();
            // Cases without a mark stop here, since there is no range to index.
            continue;
        }
        ASSERT_EQ(ranges.size(), 1u) << c.snippet.toStdString();
        EXPECT_EQ(ranges[0].start, c.start);
        EXPECT_EQ(ranges[0].length, c.length);
        EXPECT_EQ(ranges[0].format.foreground().color(), QColor(Qt::black));
    }
}

TEST_F(SidebarTest, OnlyRowsOnScreenAskForImagesAndScrolledAwayRequestsAreDropped)
{
    openCorpus(kBook);
    showSidebar(182, 600);
    // The loader belongs to the page list, so requests made here share its wishes, pictures and
    // counters.
    ThumbnailLoader& loader = pages().loader();

    // Before anything arrived every row is a placeholder of its page's shape.
    const PageThumbnail first =
        DocumentThumbnail(*s, 0, false, PageThumbnail::Layout::sidebar(), &loader).cell();
    EXPECT_TRUE(first.isPlaceholder());
    // Without a loader the shape comes from the document alone, which makes it an independent
    // measure for both the placeholder and the later picture.
    const QSizeF shape = DocumentThumbnail(*s, 0, false, PageThumbnail::Layout::sidebar()).shape();
    const QRectF placeholder = first.imageRect(QRectF(0, 0, 182, 400));
    EXPECT_NEAR(placeholder.width() / placeholder.height(), shape.width() / shape.height(), 0.01);

    ASSERT_TRUE(visibleImagesArrive());
    // The visible rows may be done while rows just past the screen are still being rendered, so
    // the test also waits for the loader to go idle before it counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.idle(); }, 10000));
    QTest::qWait(20);
    const std::vector<int> rows = pages().visibleRows();
    // Rows up to the margin below the screen may be loaded ahead. If row 3 is the last visible
    // one, pages up to 3 + margin are allowed.
    const int lastWanted = rows.back() + PageList::margin;
    for (int row : loader.renderedPages())
        EXPECT_LE(row, lastWanted) << "a page far from the screen was rendered";
    EXPECT_LT(loader.renderedPages().size(), 12u);
    EXPECT_EQ(loader.snapshots(), 1);
    const PageThumbnail shown =
        DocumentThumbnail(*s, 0, false, PageThumbnail::Layout::sidebar(), &loader).cell();
    EXPECT_FALSE(shown.isPlaceholder());
    // Pictures have whole pixel sizes, which rounds their ratio, so the tolerance is wider than
    // for the placeholder.
    EXPECT_NEAR(double(shown.image().width()) / shown.image().height(),
                shape.width() / shape.height(), 0.02);

    // Wishes replaced before the renderer gets to them are never rendered: of the middle of
    // the book at most the page already being rendered comes back.
    const size_t before = loader.renderedPages().size();
    // Each call replaces the wishes of the one before. The renderer may have taken one page, say
    // 40, before the second call arrives, which gives 1 below; if the wishes were queued instead,
    // all 6 would be counted.
    loader.want({40, 41, 42, 43, 44, 45});
    loader.want({110, 111, 112});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return loader.picture(110).current && loader.picture(111).current &&
               loader.picture(112).current;
    }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.idle(); }, 10000));
    QTest::qWait(20);
    int middle = 0;
    for (size_t i = before; i < loader.renderedPages().size(); ++i)
        middle += loader.renderedPages()[i] < 100;
    EXPECT_LE(middle, 1);
    EXPECT_EQ(loader.snapshots(), 1) << "one snapshot serves every page of a revision";

    // Scrolling to the end asks for the last rows.
    pages().scrollToBottom();
    ASSERT_TRUE(visibleImagesArrive());
    EXPECT_EQ(pages().visibleRows().back(), 116);
}

TEST_F(SidebarTest, AnEditedPageIsRenderedAgain)
{
    openSample();
    showSidebar();
    ThumbnailLoader& loader = pages().loader();
    ASSERT_TRUE(visibleImagesArrive());
    // The image is kept by value, so it still shows the old page after the loader has replaced its
    // picture.
    const QImage before = loader.picture(0).image;
    ASSERT_GT(before.width(), before.height()) << "the sample's pages are landscape";

    // The selection decides what rotates, so page 0 alone changes and page 1 can serve as the
    // untouched neighbour.
    s->setSelected({0});
    s->rotate(90);
    // The old landscape picture cannot stand in for a portrait page.
    const PageThumbnail waiting =
        DocumentThumbnail(*s, 0, false, PageThumbnail::Layout::sidebar(), &loader).cell();
    EXPECT_TRUE(waiting.isPlaceholder());
    const QRectF frame = waiting.imageRect(QRectF(0, 0, 182, 400));
    EXPECT_LT(frame.width(), frame.height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.picture(0).current; }, 10000));
    const QImage after = loader.picture(0).image;
    EXPECT_LT(after.width(), after.height());
    // One snapshot for the original revision and one for the rotated one. Page 1 stays current
    // across the two, so a picture's validity is tied to its page and not to the document's
    // revision.
    EXPECT_EQ(loader.snapshots(), 2);
    EXPECT_TRUE(loader.picture(1).current) << "other pages keep their images";
}

TEST(PageThumbnailCell, RingBadgeAndSizeByLayout)
{
    // The orange compared below is the selection colour of the dark appearance; the light one uses
    // another value.
    Appearance::shared().setDark(true);
    // In the sidebar a picture is fitted into 111 by 142. This one is limited by its width (111 by
    // about 78.6), the portrait one by its height (about 105.3 by 142), so both limits are
    // exercised.
    QImage landscape(250, 177, QImage::Format_RGB32);
    landscape.fill(Qt::white);
    QImage portrait(250, 337, QImage::Format_RGB32);
    portrait.fill(Qt::white);
    const QColor orange(0xFF7042);
    struct Case {
        const char* name;
        QImage image;
        bool selected;
        PageThumbnail::Layout layout;
        bool ring, badge;
    } cases[] = {
        {"sidebar landscape", landscape, false, PageThumbnail::Layout::sidebar(), false, false},
        {"sidebar portrait selected", portrait, true, PageThumbnail::Layout::sidebar(), true, false},
        {"grid selected", portrait, true, PageThumbnail::Layout::grid({200, 260}, "目录"), true,
         true},
        {"grid targeted", portrait, false, PageThumbnail::Layout::grid({200, 260}, {}, true), true,
         false},
        {"grid plain", landscape, false, PageThumbnail::Layout::grid({200, 260}), false, false},
    };
    for (const Case& c : cases) {
        const PageThumbnail cell(c.image, 3, c.selected, c.layout);
        const QSizeF size = c.layout.isGrid() ? cell.gridSize() : QSizeF(182, cell.sidebarHeight());
        // A border of 20 on each side leaves room for what is painted beyond the cell, such as the
        // badge at the picture's corner.
        const QRectF rect(QPointF(20, 20), size);
        QImage canvas((size + QSizeF(40, 40)).toSize(), QImage::Format_RGB32);
        canvas.fill(Qt::black);
        QPainter p(&canvas);
        cell.paint(p, rect);
        // Painting has to end before the canvas is read.
        p.end();

        const QRectF image = cell.imageRect(rect);
        if (!c.layout.isGrid()) {
            EXPECT_LE(image.width(), 111.01) << c.name;
            EXPECT_LE(image.height(), 142.01) << c.name;
            // Together with the two limits above this demands the largest fit: one side must touch
            // its limit.
            EXPECT_TRUE(qFuzzyCompare(image.width(), 111.0) || qFuzzyCompare(image.height(), 142.0))
                << c.name;
        }
        EXPECT_NEAR(image.width() / image.height(),
                    double(c.image.width()) / c.image.height(), 0.01)
            << c.name;
        const QRectF picture = cell.pictureRect(rect);
        // One pixel inside the left edge at half height lies on the ring and far from the badge.
        const QPoint ringPoint(qRound(picture.left() + 1), qRound(picture.center().y()));
        EXPECT_EQ(canvas.pixelColor(ringPoint) == orange, c.ring) << c.name;
        // This comes to 4 left of the picture's right edge and 5 above its top. The targeted grid
        // cell has a ring but no badge, so the ring alone must not colour this point.
        const QPoint badgeEdge(qRound(picture.right() + 7 - 11), qRound(picture.top() - 7 + 2));
        EXPECT_EQ(canvas.pixelColor(badgeEdge) == orange, c.badge) << c.name;
    }
}

// Screenshots of the column for a person to look at: thumbnails, outline and search results,
// dark and light.
TEST_F(SidebarTest, Screenshots)
{
    openSample();
    const QString folder = QStringLiteral(QUOR_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    // Both passes share one workspace, so each undoes its outline and search and drops its sidebar
    // before the next begins.
    for (bool dark : {true, false}) {
        Appearance::shared().setDark(dark);
        s->setDark(dark);
        showSidebar(182, 760);
        ASSERT_TRUE(visibleImagesArrive());
        const QString suffix = dark ? "dark" : "light";
        EXPECT_TRUE(sidebar->grab().save(folder + "/sidebar-pages-" + suffix + ".png"));
        s->setOutline(true);
        EXPECT_TRUE(sidebar->grab().save(folder + "/sidebar-outline-" + suffix + ".png"));
        s->setOutline(false);
        sidebar->resize(270, 760);
        s->beginSearch();
        s->updateQuery("潮线");
        // The hits must be present as well as the search finished, so the picture never shows an
        // empty result list.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !s->find().hits().empty() &&
                                                    !s->find().searching(); }, 10000));
        QTest::qWait(20);
        EXPECT_TRUE(sidebar->grab().save(folder + "/sidebar-search-" + suffix + ".png"));
        s->endSearch();
        sidebar.reset();
    }
    // The book's portrait pages, part way down, with the shown page's row.
    Appearance::shared().setDark(true);
    openCorpus(kBook);
    // The page is turned before the sidebar exists, so the list has to open at row 40 by itself
    // instead of reacting to a change.
    s->go(40);
    showSidebar(155, 760);
    ASSERT_TRUE(visibleImagesArrive());
    EXPECT_TRUE(sidebar->grab().save(folder + "/sidebar-book-dark.png"));
}

}  // namespace
}  // namespace quor
