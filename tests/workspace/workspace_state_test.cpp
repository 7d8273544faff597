// The workspace's own state: enumerations, construction, derived properties, change signals
// and the notice line's timing.
#include "workspace_fixture.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_page.h"
#include "signing/ink_palette.h"
#include "workspace/workspace_resources.h"

#include <QDir>
#include <QElapsedTimer>

namespace quor::testing {
namespace {

// The table ties the order, raw value, title and symbol of the modes together. Title and raw value
// are the same text, so changing a title alone fails here.
TEST(ModeTest, RawValuesTitlesSymbolsAndParsing)
{
    struct Row {
        Mode mode;
        const char* raw;
        const char* symbol;
    };
    const Row rows[] = {
        {Mode::read, "阅读", "book"},
        {Mode::annotate, "批注", "pencil.tip"},
        {Mode::organize, "页面整理", "square.grid.2x2"},
        {Mode::sign, "填写与签字", "signature"},
    };
    // This must stop the test on a mismatch, because the loop uses one index for both arrays.
    ASSERT_EQ(std::size(rows), kAllModes.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(kAllModes[i], rows[i].mode) << "menu order";
        EXPECT_EQ(rawValue(rows[i].mode), QString::fromUtf8(rows[i].raw));
        EXPECT_EQ(title(rows[i].mode), QString::fromUtf8(rows[i].raw));
        EXPECT_EQ(symbol(rows[i].mode), QString::fromUtf8(rows[i].symbol));
        EXPECT_EQ(modeFromRawValue(QString::fromUtf8(rows[i].raw)), rows[i].mode);
    }
    // Parsing is exact: an empty string, a trailing space, an English identifier or a longer word
    // around a valid value all give no mode, with no trimming and no default.
    for (const char* other : {"", "页面整理 ", "read", "阅读模式", "organize"})
        EXPECT_EQ(modeFromRawValue(QString::fromUtf8(other)), std::nullopt) << other;
}

// Two batch tools are equal only with the same format, and a batch tool never equals crop,
// whichever kind is compared first here. The last line also requires crop and the split batch to
// hash apart, so the kind has to count in the hash.
TEST(DocumentToolTest, EqualOnlyForTheSameDialog)
{
    EXPECT_EQ(DocumentTool::crop(), DocumentTool::crop());
    EXPECT_EQ(DocumentTool::batch(BatchFormat::png), DocumentTool::batch(BatchFormat::png));
    EXPECT_NE(DocumentTool::batch(BatchFormat::png), DocumentTool::batch(BatchFormat::jpeg));
    EXPECT_NE(DocumentTool::batch(BatchFormat::split), DocumentTool::crop());
    EXPECT_TRUE(DocumentTool::crop().isCrop());
    EXPECT_EQ(DocumentTool::batch(BatchFormat::text).format(), BatchFormat::text);
    EXPECT_NE(qHash(DocumentTool::crop()), qHash(DocumentTool::batch(BatchFormat::split)));
}

using WorkspaceStateTest = WorkspaceTest;

// Fixes the state right after opening a user's file. Pan is a fraction of the page with y upward,
// so (0.5, 1.0) is the middle of the top edge. No zoom value is stored yet, and effectiveZoom()
// still has to give a usable 1.0.
TEST_F(WorkspaceStateTest, NewWorkspaceHasTheInitialValues)
{
    auto ws = open(makePdf("三页.pdf", plainPages(3)));
    EXPECT_EQ(ws->pageIndex(), 0);
    EXPECT_FALSE(ws->isSample());
    EXPECT_TRUE(ws->dark());
    EXPECT_EQ(ws->mode(), Mode::read);
    EXPECT_TRUE(ws->sidebar());
    EXPECT_FALSE(ws->outline());
    EXPECT_TRUE(ws->inspector());
    EXPECT_FALSE(ws->showingReview());
    EXPECT_EQ(ws->documentTool(), std::nullopt);
    EXPECT_EQ(ws->message(), std::nullopt);
    EXPECT_TRUE(ws->selected().empty());
    EXPECT_EQ(ws->quickSelection(), std::nullopt);
    EXPECT_EQ(ws->pan(), QPointF(0.5, 1.0));
    EXPECT_EQ(ws->zoom(), std::nullopt);
    EXPECT_EQ(ws->tool(), Tool::textSelect);
    EXPECT_EQ(ws->paletteIndex(), 0);
    EXPECT_EQ(ws->activeMark(), nullptr);
    EXPECT_EQ(ws->anchor(), 0);
    EXPECT_EQ(ws->effectiveZoom(), 1.0);
    EXPECT_FALSE(ws->dirty());
    EXPECT_FALSE(ws->find().showFind());
    EXPECT_EQ(ws->signing().textSize(), 15);
    EXPECT_EQ(ws->markColor(), InkPalette::highlights()[0].color());
    // The page surface can guard its input as a QObject.
    PaperInput* input = ws.get();
    // The cast goes sideways from the PaperInput base to the QObject base and must reach the same
    // object, which fails if Workspace stops deriving from both.
    EXPECT_EQ(dynamic_cast<QObject*>(input), static_cast<QObject*>(ws.get()));
}

// A workspace constructed without a session loads the built-in sample. Page index 1 needs a second
// page, so a one-page sample has to stay on index 0, and this counts as normal: no notice appears.
TEST_F(WorkspaceStateTest, SampleStartsOnItsSecondPageUnlessItHasOnlyOne)
{
    Workspace sample(desktop);
    ASSERT_TRUE(sample.isSample());
    ASSERT_GT(sample.count(), 1);
    EXPECT_EQ(sample.pageIndex(), 1);
    EXPECT_EQ(sample.pan(), QPointF(0.5, 1.0));
    EXPECT_EQ(sample.current(), sample.session().pages()[1]->pdf());

    // A one-page field guide in another resources folder.
    QDir(dir.path()).mkdir("one");
    writePdf(path("one/FieldGuide.pdf"), plainPages(1));
    // The folder is read when a workspace is constructed, so it must be set before onePage is
    // made.
    WorkspaceResources::setDirectory(path("one"));
    Workspace onePage(desktop);
    ASSERT_TRUE(onePage.isSample());
    EXPECT_EQ(onePage.pageIndex(), 0);
    EXPECT_EQ(onePage.message(), std::nullopt);
}

// The folder is never created, so loading fails. The constructor must still leave a usable
// one-page document, not marked as a sample, and start the timed notice.
TEST_F(WorkspaceStateTest, UnloadableSampleGivesABlankDocumentAndANotice)
{
    WorkspaceResources::setDirectory(path("missing"));
    Workspace ws(desktop);
    EXPECT_FALSE(ws.isSample());
    EXPECT_EQ(ws.count(), 1);
    EXPECT_EQ(ws.filename(), QString::fromUtf8("未命名.pdf"));
    EXPECT_EQ(ws.message(), QString::fromUtf8("无法加载内置示例，请打开自己的 PDF。"));
    EXPECT_TRUE(ws.noticePending());
}

// A user's file shows its last path component, with spaces and without its folder. A sample shows
// a fixed title instead of the name of the file it was read from.
TEST_F(WorkspaceStateTest, FilenameIsTheFileNameOrTheSamplesFixedName)
{
    QDir(dir.path()).mkdir("某个 文件夹");
    auto ws = open(makePdf("某个 文件夹/报告 终稿.pdf", plainPages(1)));
    EXPECT_EQ(ws->filename(), QString::fromUtf8("报告 终稿.pdf"));

    Workspace fieldGuide(desktop);
    EXPECT_EQ(fieldGuide.filename(), QString::fromUtf8("海岸观察手册.pdf"));

    // With a report among the resources, the report is the sample and has its own name.
    writePdf(path("Report.pdf"), plainPages(2));
    WorkspaceResources::setDirectory(dir.path());
    // The chosen path is checked first, so that a wrong title below can be told apart from a wrong
    // choice of sample.
    EXPECT_EQ(Workspace::sample(), path("Report.pdf"));
    Workspace report(desktop);
    EXPECT_TRUE(report.isSample());
    EXPECT_EQ(report.filename(), QString::fromUtf8("第三季度经营报告.pdf"));
}

// Organizing acts on the selection, even when it is empty; in read mode the shown page is the
// target and the selection is ignored. With page 4 shown and {0, 2} selected, the result is {4}.
TEST_F(WorkspaceStateTest, TargetPagesFollowTheMode)
{
    auto ws = open(makePdf("六页.pdf", plainPages(6)));
    ws->switchMode(Mode::organize);
    ws->setSelected({});
    EXPECT_TRUE(ws->targetPages().empty());
    ws->setSelected({1, 3});
    EXPECT_EQ(ws->targetPages(), (std::set<int>{1, 3}));

    ws->switchMode(Mode::read);
    ws->go(4);
    ws->setSelected({0, 2});
    EXPECT_EQ(ws->targetPages(), std::set<int>{4});
}

// First each setter is given the value already held, then a new value, in several cases twice.
// Observers must hear nothing in the first round and once per property in the second.
TEST_F(WorkspaceStateTest, SettersNotifyOnlyOnRealChanges)
{
    auto ws = open(makePdf("两页.pdf", plainPages(2)));
    const auto page = ws->current();
    const auto selection = page->selectionForRange(0, 2);
    ASSERT_TRUE(selection.has_value());
    // The note is never added to a page; it only serves as a pointer that differs from null.
    auto note = PDFAnnotation::create(QRectF(10, 10, 20, 20), AnnotationKind::Text);

    // The counters are attached after opening, so signals sent while the document was installed
    // are not counted.
    SignalCounter mode(ws.get(), &Workspace::modeChanged);
    SignalCounter selected(ws.get(), &Workspace::selectedChanged);
    SignalCounter pan(ws.get(), &Workspace::panChanged);
    SignalCounter active(ws.get(), &Workspace::activeMarkChanged);
    SignalCounter quick(ws.get(), &Workspace::quickSelectionChanged);
    SignalCounter zoom(ws.get(), &Workspace::zoomChanged);
    SignalCounter sidebar(ws.get(), &Workspace::sidebarChanged);
    SignalCounter palette(ws.get(), &Workspace::paletteIndexChanged);

    ws->setMode(Mode::read);
    ws->setSelected({});
    ws->setPan({0.5, 1.0});
    ws->setActiveMark(nullptr);
    ws->setQuickSelection(std::nullopt);
    ws->setZoom(std::nullopt);
    ws->setSidebar(true);
    ws->setPaletteIndex(0);
    // An index outside the palette is dropped without clamping: the value stays 0 and nothing is
    // announced. Index 4 is accepted further down.
    ws->setPaletteIndex(5);  // not a palette index: refused
    EXPECT_EQ(ws->paletteIndex(), 0);
    // Counts cannot be negative, so a sum of 0 means that every one of them is 0.
    EXPECT_EQ(mode.count() + selected.count() + pan.count() + active.count() + quick.count()
                  + zoom.count() + sidebar.count() + palette.count(),
              0);

    ws->setMode(Mode::sign);
    ws->setSelected({2, 1});
    ws->setSelected({1, 2});  // the same set built in another order
    ws->setPan({0.25, 1.0});
    ws->setActiveMark(note);
    ws->setActiveMark(note);
    ws->setQuickSelection(selection);
    // This is a second object covering the same range, so the setter has to compare selections by
    // content and not by identity.
    ws->setQuickSelection(page->selectionForRange(0, 2));  // an equal selection
    ws->setZoom(2.0);
    ws->setZoom(2.0);
    ws->setPaletteIndex(4);
    EXPECT_EQ(mode.count(), 1);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(pan.count(), 1);
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(quick.count(), 1);
    EXPECT_EQ(zoom.count(), 1);
    EXPECT_EQ(palette.count(), 1);
    EXPECT_EQ(ws->markColor(), InkPalette::highlights()[4].color());

    // Toggling always notifies.
    ws->toggleSidebar();
    ws->toggleSidebar();
    EXPECT_EQ(sidebar.count(), 2);
}

// Replacing the session must move the workspace's connections from the old one to the new one, and
// do so only when the object really differs.
TEST_F(WorkspaceStateTest, SessionSignalsFollowTheInstalledSession)
{
    auto ws = open(makePdf("一页.pdf", plainPages(1)));
    // Holding a share keeps the old session alive after it is replaced, so rotating it below is
    // valid and shows whether it is still connected.
    auto first = ws->sharedSession();
    SignalCounter session(ws.get(), &Workspace::sessionChanged);
    SignalCounter dirty(ws.get(), &Workspace::dirtyChanged);
    SignalCounter pages(ws.get(), &Workspace::pagesChanged);

    auto next = std::make_shared<DocumentSession>(Workspace::read(makePdf("二.pdf", plainPages(2))),
                                                  path("二.pdf"));
    ws->replaceSession(next);
    EXPECT_EQ(session.count(), 1);
    ws->replaceSession(next);  // the same object again
    EXPECT_EQ(session.count(), 1);
    // Installing a session announces its derived values once.
    EXPECT_EQ(dirty.take(), 1);
    EXPECT_EQ(pages.take(), 1);

    first->rotate({0});  // the old session no longer reaches the workspace's observers
    EXPECT_EQ(dirty.count(), 0);
    // The new session has two pages, so deleting index 1 leaves one. The single dirty and pages
    // signals show that the new session is the one being listened to.
    ws->setSelected({1});
    ws->deletePages();
    EXPECT_EQ(dirty.count(), 1);
    EXPECT_EQ(pages.count(), 1);
}

// One clock runs through the whole test and second marks when the newer notice began. If the first
// timer were not restarted, it would clear the second notice about 500 ms too early.
TEST_F(WorkspaceStateTest, NoticeClearsAfterItsTimeAndANewerNoticeRestartsTheClock)
{
    auto ws = open(makePdf("一页.pdf", plainPages(1)));
    QElapsedTimer clock;
    clock.start();
    ws->notify("第一条");
    EXPECT_EQ(ws->message(), QString::fromUtf8("第一条"));
    spin(500);
    ws->notify("第二条");
    const qint64 second = clock.elapsed();
    EXPECT_EQ(ws->message(), QString::fromUtf8("第二条"));

    // Past the first notice's time, the second is still showing.
    spin(int(Workspace::noticeMilliseconds + 150 - clock.elapsed()));
    EXPECT_EQ(ws->message(), QString::fromUtf8("第二条"));
    EXPECT_TRUE(ws->noticePending());

    // And it goes once its own full time has passed.
    SignalCounter changed(ws.get(), &Workspace::messageChanged);
    ASSERT_TRUE(waitUntil([&] { return !ws->message(); }, 1500));
    // The limits are measured from the second notice, with 20 ms allowed for early timing and 300
    // ms for a slow event loop.
    EXPECT_GE(clock.elapsed() - second, Workspace::noticeMilliseconds - 20);
    EXPECT_LE(clock.elapsed() - second, Workspace::noticeMilliseconds + 300);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(ws->noticePending());
}

}  // namespace
}  // namespace quor::testing
