// The application's life on the offscreen platform, with a scripted desktop answering for the
// user: window size from the screen, start-up with good and bad files, every menu command
// reaching the workspace, and the questions asked (or not) when closing and quitting.
#include "app/main_menu.h"
#include "app/paper_app.h"
#include "app/window_size.h"
#include "support/corpus.h"
#include "ui/batch_job.h"
#include "support/scripted_desktop.h"
#include "ui/organizer.h"
#include "ui/organizer_grid.h"
#include "ui/workspace_view.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace quor {
namespace {

// An alert answers 1000 plus the index of the pressed button, so these are the first, second and
// third button of the question about unexported changes.
constexpr int kExportCopy = 1000;
constexpr int kCancel = 1001;
constexpr int kDiscard = 1002;
// Just large enough for the largest start window: 1468 - 68 = 1400 wide and 994 - 54 = 940 high,
// by the margins that the WindowSize cases show.
const QRect kScreen(0, 0, 1468, 994);

class PaperAppTest : public ::testing::Test {
protected:
    // The chosen folder is shared by the whole process, so TearDown clears it again; otherwise it
    // would stay in force for later tests that count on the default.
    void SetUp() override { WorkspaceResources::setDirectory(QUOR_RESOURCES_DIR); }
    void TearDown() override { WorkspaceResources::setDirectory({}); }

    // A launched application; the pending file, if any, handed over before launch.
    std::unique_ptr<PaperApp> launch(const QStringList& files = {})
    {
        auto app = std::make_unique<PaperApp>(desktop);
        // The workspace does not exist yet, so a given file has to wait until didFinishLaunching.
        // Without files the call is still made, with an empty list.
        app->openFiles(files);
        app->willFinishLaunching();
        app->didFinishLaunching(kScreen);
        QApplication::processEvents();
        return app;
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        // The local QFile closes when it goes out of scope, so the bytes are flushed before a
        // caller opens the returned path.
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Gives the workspace an unexported change.
    static void makeDirty(Workspace& s)
    {
        s.switchMode(Mode::organize);
        s.select(0);
        s.rotate(90);
        // ASSERT_TRUE returns from this helper alone, so after a failure here the calling test
        // still goes on, with an unchanged workspace.
        ASSERT_TRUE(s.dirty());
    }

    QTemporaryDir dir;
    // Holds the scripted answers and records what was asked. Tests read it after the application
    // has acted, and it outlives the applications, which are locals of the test bodies.
    ScriptedDesktop desktop;
};

TEST(WindowSize, FollowsTheScreensAvailableArea)
{
    // The rows show margins of 68 and 54 and two limits. 1280 by 800 gives 1212 by 746; 2560 by
    // 1440 is cut to 1400 by 940; 1024 by 700 would give 956 by 646 and is raised to 980 by 655.
    // The minimum holds even on a smaller screen, and no screen at all counts like one of 1440 by
    // 960.
    struct Case {
        std::optional<QRect> screen;
        QSize size;
    } cases[] = {
        {QRect(0, 0, 1280, 800), {1212, 746}},
        {QRect(0, 0, 2560, 1440), {1400, 940}},
        {QRect(0, 0, 1024, 700), {980, 655}},
        {QRect(0, 25, 800, 500), {980, 655}},
        {std::nullopt, {1372, 906}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(initialWindowSize(c.screen), c.size);
}

TEST_F(PaperAppTest, LaunchShowsTheSampleInATitledWindow)
{
    auto app = launch();
    ASSERT_TRUE(app->window());
    EXPECT_TRUE(app->window()->isVisible());
    EXPECT_EQ(app->window()->windowTitle(), "Quor");
    EXPECT_EQ(app->window()->size(), QSize(1400, 940));
    EXPECT_EQ(app->window()->minimumSize(), QSize(980, 655));
    EXPECT_TRUE(app->workspace()->isSample());
    // Pages count from 0, so the sample opens on its second page; the paging checks further down
    // start from there.
    EXPECT_EQ(app->workspace()->pageIndex(), 1);
    EXPECT_EQ(app->window()->centralWidget(), app->view());
    EXPECT_FALSE(app->pending());
}

TEST_F(PaperAppTest, AFileThatCannotBeReadLeavesTheSampleOpenAndThenSaysWhy)
{
    QTemporaryDir folder;
    // An encrypted copy of the sample, written by qpdf (installed by the setup script).
    const QString locked = dir.filePath("加密.pdf");
    // An empty user password still leaves the file encrypted. execute waits for qpdf to end, and
    // the check below stops the test if qpdf could not run or wrote nothing.
    QProcess::execute("qpdf", {"--encrypt", "", "owner", "256", "--", Workspace::sample(), locked});
    ASSERT_TRUE(QFile::exists(locked));
    struct Case {
        const char* name;
        QString path;
        QString message;
    } cases[] = {
        {"not a PDF", write("坏.pdf", "这不是 PDF"), "无法读取「坏.pdf」。请检查文件格式和访问权限。"},
        {"empty", write("空.pdf", ""), "无法读取「空.pdf」。请检查文件格式和访问权限。"},
        {"missing", dir.filePath("没有.pdf"), "无法读取「没有.pdf」。请检查文件格式和访问权限。"},
        {"encrypted", locked, "当前原型不处理加密 PDF。请打开未加密的文件。"},
        {"folder", folder.path(), ""},
    };
    for (const Case& c : cases) {
        // All rows share one desktop, so the errors of the previous row are dropped before the
        // size is compared with 1.
        desktop.errors.clear();
        auto app = launch({c.path});
        EXPECT_TRUE(app->workspace()->isSample()) << c.name;
        // Runs the event loop for 20 ms, which gives a message put off until after launch time to
        // arrive. The sample must be open both before and after it.
        QTest::qWait(20);
        ASSERT_EQ(desktop.errors.size(), 1u) << c.name;
        // The temporary folder has a random name, so its row carries no full message and just the
        // start of the text is compared.
        if (!c.message.isEmpty())
            EXPECT_EQ(desktop.errors[0], c.message) << c.name;
        else
            EXPECT_TRUE(desktop.errors[0].startsWith("无法读取「")) << c.name;
        EXPECT_TRUE(app->workspace()->isSample()) << c.name;
    }
}

TEST_F(PaperAppTest, FilesHandedOverOpenOnlyTheFirst)
{
    auto app = launch();
    const QString sample = Workspace::sample();
    // Both copies hold the same bytes, so the file name is what tells which of the two was opened.
    QFile::copy(sample, dir.filePath("一.pdf"));
    QFile::copy(sample, dir.filePath("二.pdf"));
    app->openFiles({dir.filePath("一.pdf"), dir.filePath("二.pdf")});
    EXPECT_EQ(app->workspace()->filename(), "一.pdf");
    app->openFiles({});  // only brings the window forward
    EXPECT_EQ(app->workspace()->filename(), "一.pdf");
}

TEST_F(PaperAppTest, EveryTaggedMenuItemReachesItsCommand)
{
    auto app = launch();
    Workspace& s = *app->workspace();
    std::map<int, QAction*> byTag;
    std::map<int, QString> keys;
    for (QAction* menu : app->menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (item->data().isValid()) {
                byTag[item->data().toInt()] = item;
                // PortableText spells a shortcut the same on each platform and in each language,
                // so the table below holds wherever the test runs.
                keys[item->data().toInt()] = item->shortcut().toString(QKeySequence::PortableText);
            }
    const std::vector<int> tags = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 15, 16,
                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    // The tags run from 1 to 29 without 13 and 14, which makes 27. Equal sizes plus a hit for each
    // listed tag mean that both sets are the same, so a menu item with a new tag fails here until
    // it is listed.
    EXPECT_EQ(byTag.size(), tags.size());
    for (int tag : tags)
        ASSERT_TRUE(byTag.count(tag)) << tag;

    const std::map<int, QString> expectedKeys = {
        {1, "Ctrl+O"},   {3, "Ctrl+S"},        {4, "Ctrl+Z"},        {5, "Ctrl+Shift+Z"},
        {6, "Ctrl+F"},   {7, "Ctrl+="},        {8, "Ctrl+-"},        {9, "Ctrl+0"},
        {10, "Ctrl+["},  {11, "Ctrl+]"},       {12, "Meta+Ctrl+S"},  {15, "Ctrl+G"},
        {16, "Ctrl+Shift+G"}, {17, "Ctrl+Shift+E"}, {18, "Ctrl+Shift+M"}, {19, "Ctrl+Shift+K"},
        {20, "Ctrl+1"},  {21, "Ctrl+2"},       {22, "Ctrl+3"},       {23, "Ctrl+4"},
        {2, ""}, {24, ""}, {25, ""}, {26, ""}, {27, ""}, {28, ""}, {29, ""}};
    for (const auto& [tag, key] : expectedKeys)
        EXPECT_EQ(keys[tag], key) << tag;

    // operator[] would insert a null pointer for an unknown tag; the ASSERT_TRUE loop above has
    // ruled that out for the listed ones.
    const auto trigger = [&](int tag) { byTag[tag]->trigger(); };

    // Modes, in menu order.
    const Mode modes[] = {Mode::read, Mode::annotate, Mode::organize, Mode::sign};
    for (int i = 0; i < 4; ++i) {
        // Tags 20 to 23 follow the order of modes, so i = 2 triggers 22 and expects
        // Mode::organize.
        trigger(20 + i);
        EXPECT_EQ(s.mode(), modes[i]);
    }
    trigger(20);

    // Paging: the sample opens on index 1; the first page has no previous page.
    trigger(10);
    EXPECT_EQ(s.pageIndex(), 0);
    trigger(10);
    EXPECT_EQ(s.pageIndex(), 0);
    trigger(11);
    EXPECT_EQ(s.pageIndex(), 1);
    // From index 1 the last page is count() - 2 steps away, so count() + 1 steps overshoot and
    // show that paging stops at the end.
    for (int i = 0; i < s.count() + 1; ++i)
        trigger(11);
    EXPECT_EQ(s.pageIndex(), s.count() - 1);

    // Zoom steps from what is on screen; fit forgets the zoom.
    s.setEffectiveZoom(1);
    trigger(7);
    EXPECT_DOUBLE_EQ(*s.zoom(), 1.15);
    // Setting the effective zoom again makes the next step start from 1 and not from 1.15. Zooming
    // in multiplies by 1.15 and zooming out divides by it: 1 / 1.15 = 0.8695652173913044.
    s.setEffectiveZoom(1);
    trigger(8);
    EXPECT_DOUBLE_EQ(*s.zoom(), 0.8695652173913044);
    trigger(9);
    EXPECT_FALSE(s.zoom());

    // The starting state is read, not assumed, so the check holds whether the sidebar starts open
    // or closed.
    const bool sidebar = s.sidebar();
    trigger(12);
    EXPECT_NE(s.sidebar(), sidebar);

    trigger(6);
    EXPECT_TRUE(s.find().showFind());

    // Dialogs asked for by the menu.
    const std::pair<int, DocumentTool> tools[] = {
        {19, DocumentTool::crop()},
        {24, DocumentTool::batch(BatchFormat::split)},
        {25, DocumentTool::batch(BatchFormat::png)},
        {26, DocumentTool::batch(BatchFormat::text)},
        {28, DocumentTool::batch(BatchFormat::searchable)},
        {29, DocumentTool::batch(BatchFormat::compress)},
    };
    for (const auto& [tag, tool] : tools) {
        trigger(tag);
        EXPECT_EQ(s.documentTool(), tool) << tag;
    }
    // Closes the tool left by the last row, so that the panel commands start without one.
    s.setDocumentTool(std::nullopt);

    // Panels: opening, combining, appending and exporting ask the desktop (cancelled here).
    for (int i = 0; i < 3; ++i)
        desktop.openPanelAnswers.push_back(std::nullopt);
    trigger(1);
    trigger(18);
    trigger(27);
    ASSERT_EQ(desktop.openPanels.size(), 3u);
    // Panels are recorded in the order they were asked for: index 0 belongs to tag 1, which takes
    // one file, and index 1 to tag 18, which takes several.
    EXPECT_FALSE(desktop.openPanels[0].multipleSelection);
    EXPECT_TRUE(desktop.openPanels[1].multipleSelection);
    desktop.savePanelAnswers.push_back(std::nullopt);
    trigger(3);
    EXPECT_EQ(desktop.savePanels.size(), 1u);

    // Without marks added this session, the review export answers with a notice.
    trigger(17);
    EXPECT_TRUE(s.message().has_value());
    EXPECT_FALSE(s.showingReview());

    // Undo and redo of an edit.
    makeDirty(s);
    trigger(4);
    EXPECT_FALSE(s.dirty());
    // One undo was enough because makeDirty made a single rotation. Redo brings it back, and the
    // question about the sample further down depends on the document being changed again.
    trigger(5);
    EXPECT_TRUE(s.dirty());

    // Opening the sample again from a changed document asks first.
    desktop.alertAnswers.push_back(kDiscard);
    trigger(2);
    EXPECT_EQ(desktop.alerts.size(), 1u);
    EXPECT_FALSE(s.dirty());
    EXPECT_TRUE(s.isSample());
}

TEST_F(PaperAppTest, CommandsBeforeTheWorkspaceExistDoNothing)
{
    PaperApp app(desktop);
    // didFinishLaunching is left out on purpose: at this point the menu bar exists but the
    // workspace does not, so each command has to cope with a null workspace.
    app.willFinishLaunching();
    for (QAction* menu : app.menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (item->data().isValid())
                item->trigger();
    EXPECT_FALSE(app.workspace());
    EXPECT_TRUE(desktop.openPanels.empty());
}

TEST_F(PaperAppTest, ClosingTheWindowAsksOnlyWithUnexportedChanges)
{
    {
        auto app = launch();
        app->window()->close();  // clean: no question
        EXPECT_TRUE(app->closing());
        EXPECT_TRUE(app->terminated());
    }
    {
        auto app = launch();
        makeDirty(*app->workspace());
        // Answers have to be queued before close(), because the question is asked and answered
        // inside that call.
        desktop.alertAnswers.push_back(kCancel);
        app->window()->close();
        EXPECT_TRUE(app->window()->isVisible());
        EXPECT_FALSE(app->closing());
        EXPECT_FALSE(app->terminated());

        desktop.alertAnswers.push_back(kDiscard);
        app->window()->close();
        EXPECT_FALSE(app->window()->isVisible());
        EXPECT_TRUE(app->closing());
        EXPECT_TRUE(app->terminated());
        // Quitting after the close asks nothing more.
        EXPECT_TRUE(app->shouldTerminate());
        // The two questions are the cancelled and the discarded close. The clean close in the
        // first block, recorded by the same desktop, and shouldTerminate added none.
        EXPECT_EQ(desktop.alerts.size(), 2u);
    }
}

TEST_F(PaperAppTest, QuittingAsksUnlessClosingOrTheWindowIsHidden)
{
    auto app = launch();
    makeDirty(*app->workspace());

    desktop.alertAnswers.push_back(kCancel);
    app->quit();
    EXPECT_FALSE(app->terminated());
    EXPECT_TRUE(app->window()->isVisible());

    // Export first, then cancel the save panel: still running.
    desktop.alertAnswers.push_back(kExportCopy);
    // Exporting from the question opens a save panel, so this path needs two answers: one for the
    // alert and one, empty, that cancels the panel.
    desktop.savePanelAnswers.push_back(std::nullopt);
    app->quit();
    EXPECT_FALSE(app->terminated());

    // A hidden window quits without a question, changes or not.
    app->window()->hide();
    // Counted after the two earlier questions, so the comparison at the end covers the hidden
    // window alone.
    const size_t asked = desktop.alerts.size();
    EXPECT_TRUE(app->shouldTerminate());
    app->quit();
    EXPECT_TRUE(app->terminated());
    EXPECT_EQ(desktop.alerts.size(), asked);
}

TEST_F(PaperAppTest, QuittingDuringAnExportAsksAndThenCleansUp)
{
    auto app = launch();
    BatchExport work;
    work.format = BatchFormat::png;
    // 117 page images at 300 dpi keep the job busy long enough to be running when quit() is
    // called. With a small job the assertion on anyRunning could fail.
    work.dpi = 300;
    for (int i = 0; i < 117; ++i)
        work.indices.push_back(i);
    const QString folder = dir.filePath("导出");
    BatchJob::start(work, test::corpusBytes("009-pdflatex-geotopo/GeoTopo-komprimiert.pdf"), folder);
    ASSERT_TRUE(BatchJob::anyRunning());

    desktop.alertAnswers.push_back(1001);  // keep exporting
    app->quit();
    ASSERT_EQ(desktop.alerts.size(), 1u);
    EXPECT_EQ(desktop.alerts[0].buttons, (QStringList{"停止并退出", "继续导出"}));
    // escapeButton is an index into buttons, so Escape means to go on exporting, the same answer
    // as 1000 + 1 = 1001.
    EXPECT_EQ(desktop.alerts[0].escapeButton, 1);
    EXPECT_FALSE(app->terminated());
    EXPECT_TRUE(BatchJob::anyRunning());

    desktop.alertAnswers.push_back(1000);  // stop and quit
    app->quit();
    EXPECT_TRUE(app->terminated());
    // Checked straight after quit() without running the event loop, so the job must have stopped,
    // and its files must be gone, by the time quit() returns.
    EXPECT_FALSE(BatchJob::anyRunning());
    // Nothing is left: no folder, no hidden staging folder beside it.
    EXPECT_FALSE(QFileInfo::exists(folder));
    // QDir::Hidden is needed because names that start with a dot are otherwise left out of the
    // list, and a leftover would go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(".quor-").size(), 0);
    QApplication::processEvents();
}

TEST_F(PaperAppTest, EditItemsGoToTheFocusedWidget)
{
    auto app = launch();
    auto* field = new QLineEdit(app->window());
    field->setText("复制这段");
    field->show();
    // focusWidget() reports a widget of the active window, so the window is activated before the
    // field takes the focus.
    QApplication::setActiveWindow(app->window());
    field->setFocus();
    field->selectAll();
    ASSERT_EQ(QApplication::focusWidget(), field);
    // Emptied first, so that the text found afterwards can only come from the copy command.
    QApplication::clipboard()->clear();
    // The item is found by its shown text. If that text changes, nothing is triggered and the
    // clipboard check below fails.
    for (QAction* menu : app->menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (item->text() == "复制")
                item->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "复制这段");
    // In the organiser, select all chooses every page of the document.
    app->workspace()->switchMode(Mode::organize);
    // Lets the switch to the organiser take effect first, since a widget that is not yet visible
    // cannot take the focus at once.
    QApplication::processEvents();
    app->view()->organizer()->grid()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), app->view()->organizer()->grid());
    for (QAction* menu : app->menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (item->text() == "全选")
                item->trigger();
    EXPECT_EQ(int(app->workspace()->selected().size()), app->workspace()->count());

    // A widget without the action is left alone.
    app->view()->setFocus();
    // The result tells whether the focused widget had such an action; the view has no paste, so
    // false is expected.
    EXPECT_FALSE(sendToFocusWidget("paste"));
}

}  // namespace
}  // namespace quor
