// Rotating, deleting, moving and appending pages and merging files: the resulting order,
// the focus given, what undo and redo restore, and that page objects keep their identity.
#include "model_test_support.h"
#include "support/signal_counter.h"

#include <QFileInfo>
#include <QImage>

namespace quor {
namespace {

using testing::errorOf;
using testing::expectDocumentMatchesPages;
using testing::order;
using testing::sessionOn;

using Order = std::vector<int>;

// The focus goes to the index of the first deleted page, held within what is left: deleting
// indexes 1 and 3 gives 1, while deleting 3 and 4 of five leaves three pages, so 3 becomes 2.
TEST(StructureEdits, DeletingPagesFocusesWhereTheFirstDeletedPageWas)
{
    struct Case {
        const char* name;
        std::set<int> selected;
        Order expected;
        int focus;
    };
    const Case cases[] = {
        {"pages 2 and 4", {1, 3}, {0, 2, 4}, 1},
        {"last two pages", {3, 4}, {0, 1, 2}, 2},
        {"first page", {0}, {1, 2, 3, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = sessionOn(fixture::numberedPages(5));
        // For the selection {1, 3} this is PageFocus(3, {1, 3}, 1). undo() must return this focus,
        // and redo() the one that deletePages() gave.
        const PageFocus current(*c.selected.rbegin(), c.selected, *c.selected.begin());
        const std::optional<PageFocus> focus = session->deletePages(current);
        ASSERT_TRUE(focus);
        EXPECT_EQ(*focus, PageFocus(c.focus, {c.focus}, c.focus));
        EXPECT_EQ(order(*session), c.expected);
        expectDocumentMatchesPages(*session);

        EXPECT_EQ(session->undo(), current);
        EXPECT_EQ(order(*session), (Order{0, 1, 2, 3, 4}));
        expectDocumentMatchesPages(*session);
        EXPECT_EQ(session->redo(), focus);
        EXPECT_EQ(order(*session), c.expected);
    }
}

// One bad index refuses the whole call: with five pages, {2, 5} deletes nothing, not even the page
// at index 2. A move that would leave the order as it is counts as no edit, so it adds no undo
// step and sends no signal.
TEST(StructureEdits, ImpossibleDeletionsAndMovesRecordNothing)
{
    const auto session = sessionOn(fixture::numberedPages(5));
    testing::SignalCounter pagesChanged(session.get(), &DocumentSession::pagesChanged);
    EXPECT_FALSE(session->deletePages(PageFocus(0, {0, 1, 2, 3, 4})));  // every page
    EXPECT_FALSE(session->deletePages(PageFocus(0, {})));
    EXPECT_FALSE(session->deletePages(PageFocus(0, {2, 5})));  // out of range
    EXPECT_FALSE(session->deletePages(PageFocus(0, {-1})));
    EXPECT_FALSE(session->move(PageFocus(0, {}), 2));
    EXPECT_FALSE(session->move(PageFocus(0, {7}), 0));
    EXPECT_FALSE(session->move(PageFocus(0, {0}), 0));      // already there
    EXPECT_FALSE(session->move(PageFocus(3, {3, 4}), 3));   // already there
    EXPECT_FALSE(session->move(PageFocus(4, {4}), 99));     // clamped to the end: still there
    EXPECT_FALSE(session->history().canUndo());
    EXPECT_EQ(pagesChanged.count(), 0);
    EXPECT_EQ(order(*session), (Order{0, 1, 2, 3, 4}));
}

// The target is the index of the first moved page once the selection has been taken out. For {0,
// 2} to 1, the rest is 1 3 4 and the two go in after its first page, giving 1 0 2 3 4. A target
// below 0 becomes 0, and 40 becomes 4, the end of the four remaining pages.
TEST(StructureEdits, MovesPlaceTheSelectionTogetherAtThePosition)
{
    struct Case {
        const char* name;
        int pages;
        std::set<int> selected;
        int to;
        Order expected;
        std::set<int> selection;
    };
    const Case cases[] = {
        {"first of four to the end", 4, {0}, 3, {1, 2, 3, 0}, {3}},
        {"pages 1 and 3 of five to 1", 5, {0, 2}, 1, {1, 0, 2, 3, 4}, {1, 2}},
        {"last two to the front, negative clamps", 5, {3, 4}, -4, {3, 4, 0, 1, 2}, {0, 1}},
        {"beyond the end clamps", 5, {1}, 40, {0, 2, 3, 4, 1}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = sessionOn(fixture::numberedPages(c.pages));
        // A copy of the opening order. A page's fixture number equals its index here, so
        // wrappers[c.expected[i]] is the object that must stand at i after the move.
        const auto wrappers = session->pages();
        const PageFocus current(*c.selected.begin(), c.selected);
        const std::optional<PageFocus> focus = session->move(current, c.to);
        ASSERT_TRUE(focus);
        const int at = *c.selection.begin();
        EXPECT_EQ(*focus, PageFocus(at, c.selection, at));
        EXPECT_EQ(order(*session), c.expected);
        expectDocumentMatchesPages(*session);
        // The same wrappers (ids and versions) in the new order.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(session->pages()[i], wrappers[c.expected[i]]);

        EXPECT_EQ(session->undo(), current);
        EXPECT_EQ(session->pages(), wrappers);
        expectDocumentMatchesPages(*session);
    }
}

// The orders in turn: the move gives 1 2 3 0, deleting indexes 1 and 2 gives 1 0, two undos give 0
// 1 2 3, and the redo gives 1 2 3 0 again. The rotation and the crop came before these edits and
// are not undone.
TEST(StructureEdits, PagesKeepAnnotationsRotationAndCropThroughMovesAndUndo)
{
    auto pages = fixture::numberedPages(4);
    pages[0].annots << fixture::annot("Text", 10, 10, 30, 30);
    const auto session = sessionOn(pages);
    const auto first = session->pages()[0]->pdf();
    const auto note = first->annotations().at(0);
    session->rotate({0}, 90);
    session->crop({0}, QRectF(0, 0, 1, 0.5));
    const QRectF cropped = first->boundsForBox(PDFBox::Crop);

    session->move(PageFocus(0, {0}), 3);
    session->deletePages(PageFocus(0, {1, 2}));
    EXPECT_EQ(order(*session), (Order{1, 0}));
    session->undo();
    session->undo();
    session->redo();
    EXPECT_EQ(order(*session), (Order{1, 2, 3, 0}));
    EXPECT_EQ(session->document()->pageAt(3), first);
    EXPECT_EQ(first->rotation(), 90);
    EXPECT_EQ(first->boundsForBox(PDFBox::Crop), cropped);
    ASSERT_EQ(first->annotations().size(), 1u);
    EXPECT_EQ(first->annotations()[0], note);
    ASSERT_EQ(session->marks().size(), 1u);
    EXPECT_EQ(session->marks()[0].pageNumber, 4);
    EXPECT_EQ(session->marks()[0].annotation, note);
}

// The page starts at 270, so the turns give 0, 90, 180 and 270. The fourth brings back the first
// rotation but must not bring back the first version.
TEST(StructureEdits, RotatingFourTimesReturnsAndEveryTurnGivesAFreshVersion)
{
    auto pages = fixture::numberedPages(2);
    pages[1].rotate = 270;
    const auto session = sessionOn(pages);
    const auto page = session->pages()[1];
    testing::SignalCounter versions(page.get(), &DocumentPage::versionChanged);
    testing::SignalCounter otherVersions(session->pages()[0].get(), &DocumentPage::versionChanged);
    testing::SignalCounter marksChanged(session.get(), &DocumentSession::marksChanged);
    std::set<QUuid> seen{page->version()};
    for (int turn = 1; turn <= 4; ++turn) {
        session->rotate({1});
        EXPECT_EQ(page->pdf()->rotation(), (270 + 90 * turn) % 360);
        EXPECT_TRUE(seen.insert(page->version()).second);
    }
    EXPECT_EQ(versions.count(), 4);
    EXPECT_EQ(otherVersions.count(), 0);
    EXPECT_EQ(marksChanged.count(), 0);

    // After 270 - 90 = 180, the first undo returns to 270 and the second takes back the fourth
    // turn, which had led from 180 to 270.
    session->rotate({1}, -90);
    EXPECT_EQ(page->pdf()->rotation(), 180);
    session->undo();
    EXPECT_EQ(page->pdf()->rotation(), 270);
    EXPECT_FALSE(session->undo());  // the focus of a geometry edit is nothing
    EXPECT_EQ(page->pdf()->rotation(), 180);

    // The three calls below must have no effect. {1, 2} holds a valid index as well, yet the page
    // at index 1 must not turn.
    const int edits = versions.count();
    session->rotate({});
    session->rotate({1, 2});  // index out of range
    session->rotate({-1});
    EXPECT_EQ(versions.count(), edits);
}

// Gives each test its own folder with a two-page PDF and an image. The folder and its files are
// removed when dir is destroyed. A failed ASSERT in SetUp() keeps the test body from running.
class AppendFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        twoPages = dir.filePath("two.pdf");
        QFile file(twoPages);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Pages 4 and 5 are taken so that order() tells them from pages 0 to 2 of the sessions
        // they join.
        std::vector<fixture::Page> pages = {fixture::numberedPages(6)[4], fixture::numberedPages(6)[5]};
        file.write(fixture::build(pages));
        file.close();
        image = dir.filePath("scan.PNG");
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(image, "PNG"));
    }

    QTemporaryDir dir;
    QString twoPages;
    QString image;
};

// The new pages follow the three existing ones at indexes 3, 4 and 5: two from the PDF, then one
// from the image. The image page has none of the fixture widths, so order() shows it as -1.
TEST_F(AppendFiles, AppendingAPdfAndAnImageSelectsTheNewPages)
{
    const auto session = sessionOn(fixture::numberedPages(3));
    testing::SignalCounter originalsChanged(session.get(), &DocumentSession::originalsChanged);
    const PageFocus current(2, {2});
    const std::optional<PageFocus> focus = session->append({twoPages, image}, current);
    ASSERT_TRUE(focus);
    EXPECT_EQ(*focus, PageFocus(3, {3, 4, 5}, 3));
    ASSERT_EQ(session->pages().size(), 6u);
    EXPECT_EQ(order(*session), (Order{0, 1, 2, 4, 5, -1}));
    expectDocumentMatchesPages(*session);
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    EXPECT_TRUE(session->originals().contains(folder + "/two.pdf"));
    EXPECT_TRUE(session->originals().contains(folder + "/scan.PNG"));
    EXPECT_EQ(originalsChanged.count(), 2);

    // Redo must put back these same wrappers, not pages read anew from the files.
    const auto appended = session->pages();
    EXPECT_EQ(session->undo(), current);
    EXPECT_EQ(order(*session), (Order{0, 1, 2}));
    expectDocumentMatchesPages(*session);
    EXPECT_TRUE(session->originals().contains(folder + "/two.pdf"));  // stays protected
    EXPECT_EQ(session->redo(), focus);
    EXPECT_EQ(session->pages(), appended);
    expectDocumentMatchesPages(*session);

    session->append({twoPages}, *focus);  // already protected: no new original
    EXPECT_EQ(originalsChanged.count(), 2);
}

// The first file is readable and the second is not, so a page or an original kept from the first
// would show here. The one original left is the session's own path.
TEST_F(AppendFiles, FailedAppendChangesNothing)
{
    const auto session = sessionOn(fixture::numberedPages(3));
    const QString missing = dir.filePath("missing.pdf");
    EXPECT_EQ(errorOf([&] { session->append({twoPages, missing}, PageFocus(0, {0})); }),
              QString("无法读取「missing.pdf」。请检查文件格式和访问权限。"));
    EXPECT_EQ(session->pages().size(), 3u);
    EXPECT_FALSE(session->history().canUndo());
    EXPECT_EQ(session->originals().size(), 1u);
}

TEST_F(AppendFiles, MergedDocumentKeepsTheGivenOrderAndStaysDirty)
{
    const auto merged = DocumentSession::combined({image, twoPages});
    ASSERT_TRUE(merged);
    EXPECT_EQ(QFileInfo(merged->url()).fileName(), QString("合并文档.pdf"));
    EXPECT_EQ(order(*merged), (Order{-1, 4, 5}));
    expectDocumentMatchesPages(*merged);
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    EXPECT_TRUE(merged->originals().contains(folder + "/two.pdf"));
    EXPECT_TRUE(merged->originals().contains(folder + "/scan.PNG"));
    EXPECT_TRUE(merged->history().dirty());

    // An opened document is clean again once everything is undone. A merged one has no clean state
    // to go back to, so it stays dirty with nothing left to undo.
    merged->rotate({0});
    merged->move(PageFocus(0, {0}), 2);
    merged->undo();
    merged->undo();
    EXPECT_FALSE(merged->history().canUndo());
    EXPECT_TRUE(merged->history().dirty());

    // The file does not exist, so only its name can lead to the image message instead of the one
    // for documents.
    EXPECT_EQ(errorOf([&] { DocumentSession::combined({twoPages, dir.filePath("gone.png")}); }),
              QString("无法读取图片「gone.png」。"));
}

// marksChanged is expected only when the list of marks really differs, and a mark's page number is
// part of that list.
TEST(StructureEdits, SignalsAnnounceRealChangesOnce)
{
    auto pages = fixture::numberedPages(3);
    pages[2].annots << fixture::annot("Text", 10, 10, 30, 30);
    const auto session = sessionOn(pages);
    testing::SignalCounter pagesChanged(session.get(), &DocumentSession::pagesChanged);
    testing::SignalCounter marksChanged(session.get(), &DocumentSession::marksChanged);

    // The order becomes 1 0 2, with the marked page still at index 2.
    session->move(PageFocus(0, {0}), 1);  // the marked page keeps its number
    EXPECT_EQ(pagesChanged.take(), 1);
    EXPECT_EQ(marksChanged.take(), 0);
    // The order becomes 2 1 0, so the mark goes from page number 3 to 1; the undo below puts it
    // back at 3.
    session->move(PageFocus(2, {2}), 0);  // the marked page becomes page 1
    EXPECT_EQ(pagesChanged.take(), 1);
    EXPECT_EQ(marksChanged.take(), 1);
    EXPECT_EQ(session->marks().at(0).pageNumber, 1);
    session->undo();
    EXPECT_EQ(pagesChanged.take(), 1);
    EXPECT_EQ(marksChanged.take(), 1);
    EXPECT_EQ(session->marks().at(0).pageNumber, 3);
}

}  // namespace
}  // namespace quor
