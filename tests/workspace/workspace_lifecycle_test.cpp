// Opening, leaving, replacing, merging and exporting documents through scripted panels and
// alerts.
#include "workspace_fixture.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/file_manager.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <functional>

namespace quor::testing {
namespace {

// Answers for scripted alerts, numbered in the order of the leave alert's buttons: 1000 is the
// first button, 1001 the second and 1002 the third.
constexpr int kExportCopy = 1000;
constexpr int kCancel = 1001;
constexpr int kDiscard = 1002;

using LifecycleTest = WorkspaceTest;

// A scripted desktop whose save panel runs an action (as if the user kept working while the
// panel was up) before it answers.
class BusySaveDesktop : public ScriptedDesktop {
public:
    std::function<void()> whilePanelIsUp;
    std::optional<QString> runSavePanel(const SavePanel& panel) override
    {
        // Calling an empty std::function throws, so the action stays optional. It has to run
        // before the base class answers: the caller then gets its path back with the document
        // already changed.
        if (whilePanelIsUp)
            whilePanelIsUp();
        return ScriptedDesktop::runSavePanel(panel);
    }
};

TEST_F(LifecycleTest, LeavingACleanDocumentAsksNothing)
{
    auto ws = open(makePdf("甲.pdf", plainPages(2)));
    EXPECT_TRUE(ws->mayLeave());
    EXPECT_TRUE(desktop.alerts.empty());
}

// Opening a second file over a changed document raises the alert. A row scripts the answers, and
// its two flags say whether the session was swapped and whether the copy reached the disk.
TEST_F(LifecycleTest, LeaveAlertTextsAndTheEffectOfEachAnswer)
{
    const QString first = makePdf("季度 报告.pdf", plainPages(3));
    const QString second = makePdf("乙.pdf", plainPages(1));

    struct Row {
        const char* name;
        std::vector<int> alertAnswers;
        std::vector<std::optional<QString>> saveAnswers;
        bool replaced;
        bool exported;
    };
    const Row rows[] = {
        {"cancel", {kCancel}, {}, false, false},
        {"discard", {kDiscard}, {}, true, false},
        {"export, then cancel the panel", {kExportCopy}, {std::nullopt}, false, false},
        {"export a copy", {kExportCopy}, {path("副本.pdf")}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new desktop and workspace for each row keep the recorded alerts, leftover answers and
        // undo history of one row out of the next.
        ScriptedDesktop scripted;
        auto ws = std::make_unique<Workspace>(scripted, Workspace::read(first), first);
        ws->select(2);
        ws->rotate();
        ASSERT_TRUE(ws->dirty());
        // Holding the shared pointer keeps the old session alive, so a new session cannot reuse
        // its address and the comparison after open is reliable.
        auto before = ws->sharedSession();
        scripted.alertAnswers.assign(row.alertAnswers.begin(), row.alertAnswers.end());
        scripted.savePanelAnswers.assign(row.saveAnswers.begin(), row.saveAnswers.end());

        ws->open(second);

        // Exactly one alert, also in the row that chooses export and then cancels the panel: that
        // counts as staying, and the question is not put a second time.
        ASSERT_EQ(scripted.alerts.size(), 1u);
        const DesktopServices::Alert& alert = scripted.alerts[0];
        EXPECT_EQ(alert.messageText, QString::fromUtf8("要先导出「季度 报告.pdf」的副本吗？"));
        EXPECT_EQ(alert.informativeText,
                  QString::fromUtf8("关闭后，尚未导出的修改将丢失。原文件保持不变。"));
        EXPECT_EQ(alert.buttons, (QStringList{QString::fromUtf8("导出副本…"),
                                              QString::fromUtf8("取消"),
                                              QString::fromUtf8("放弃修改")}));
        // Both values are indexes into the button list above: Escape picks 1, the cancel button,
        // and 2 marks the discard button as destructive.
        EXPECT_EQ(alert.escapeButton, 1);
        EXPECT_EQ(alert.destructiveButton, 2);

        EXPECT_EQ(ws->sharedSession() != before, row.replaced);
        EXPECT_EQ(QFile::exists(path("副本.pdf")), row.exported);
        if (row.replaced) {
            EXPECT_EQ(ws->filename(), QString::fromUtf8("乙.pdf"));
        } else {
            // The document keeps its selection and its history.
            EXPECT_EQ(ws->selected(), std::set<int>{2});
            EXPECT_EQ(ws->pageIndex(), 2);
            EXPECT_TRUE(ws->canUndo());
            EXPECT_TRUE(ws->dirty());
        }
        // The rows share one temporary folder. A copy left behind would break the exists check of
        // a following row that expects no export.
        if (row.exported)
            FileManager::remove(path("副本.pdf"));
    }
}

// The document is made dirty first, so the empty alert list at the end means something: a file
// that fails to load must not lead to the question about unsaved changes.
TEST_F(LifecycleTest, UnreadableFileShowsItsErrorAndNeverAsksAboutChanges)
{
    auto ws = open(makePdf("甲.pdf", plainPages(2)));
    ws->setSelected({0});
    ws->rotate(90);
    ASSERT_TRUE(ws->dirty());
    auto before = ws->sharedSession();
    QFile broken(path("坏.pdf"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("这不是 PDF");
    // QFile buffers its writes; closing puts the bytes on disk before the workspace reads them.
    broken.close();

    // Two kinds of failure, a file whose content is no PDF and a path that does not exist. Each
    // must add one error and leave the session alone.
    ws->open(path("坏.pdf"));
    ws->open(path("不存在.pdf"));

    EXPECT_EQ(desktop.errors.size(), 2u);
    for (const QString& error : desktop.errors)
        EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(desktop.alerts.empty());
    EXPECT_EQ(ws->sharedSession(), before);
    EXPECT_TRUE(ws->dirty());
}

TEST_F(LifecycleTest, ReplacingTheSessionResetsTheViewStateAndKeepsTheSettings)
{
    auto ws = open(makePdf("甲.pdf", plainPages(4)));
    // The setup moves the state away from the values checked after the swap, and its order matters
    // because some calls reset what others set. The mode comes first since switching it also sets
    // the tool and closes a search.
    ws->switchMode(Mode::annotate);
    ws->beginSearch();
    ws->updateQuery("潮水");
    ASSERT_TRUE(waitUntil([&] { return !ws->find().hits().empty(); }));
    // Follows beginSearch, which opens the sidebar again.
    ws->setSidebar(false);
    ws->setSelected({1, 2});
    ws->setAnchor(2);
    // Going to a page resets the pan and clears the quick selection and the active mark, so those
    // three are set after it.
    ws->go(3);
    ws->setPan({0.1, 0.2});
    ws->setZoom(2.0);
    ws->setEffectiveZoom(1.7);
    ws->setOutline(true);
    ws->setInspector(false);
    ws->setShowingReview(true);
    ws->setDocumentTool(DocumentTool::crop());
    ws->setPaletteIndex(3);
    ws->setQuickSelection(ws->current()->selectionForRange(0, 2));
    ws->setActiveMark(PDFAnnotation::create(QRectF(1, 1, 5, 5), AnnotationKind::Square));
    // The appearance starts out dark; one switch makes it light, which is why the check below
    // expects dark() to be false.
    ws->switchAppearance();
    ws->signing().setText("签名人");
    ws->signing().setStrokes({{QPointF(1, 1), QPointF(9, 9)}});
    ws->signing().setTextSize(20);
    // Puts one image among the thumbnails, so that the count of 0 after the swap shows a real
    // clearing.
    ws->thumb(0);
    ws->notify("导出完成");

    auto next = std::make_shared<DocumentSession>(Workspace::read(makePdf("乙.pdf", plainPages(2))),
                                                  path("乙.pdf"));
    ws->replaceSession(next);

    EXPECT_EQ(ws->sharedSession(), next);
    EXPECT_FALSE(ws->find().showFind());
    EXPECT_TRUE(ws->find().query().isEmpty());
    EXPECT_TRUE(ws->find().hits().empty());
    EXPECT_EQ(ws->mode(), Mode::read);
    EXPECT_EQ(ws->tool(), Tool::textSelect);
    EXPECT_FALSE(ws->showingReview());
    EXPECT_EQ(ws->documentTool(), std::nullopt);
    EXPECT_EQ(ws->message(), std::nullopt);
    EXPECT_FALSE(ws->noticePending());
    EXPECT_TRUE(ws->selected().empty());
    EXPECT_EQ(ws->anchor(), 0);
    EXPECT_EQ(ws->zoom(), std::nullopt);
    EXPECT_FALSE(ws->outline());
    EXPECT_TRUE(ws->inspector());
    EXPECT_EQ(ws->pageIndex(), 0);
    // The resting view: centred horizontally and at the top of the page, as y is 1 at the upper
    // edge.
    EXPECT_EQ(ws->pan(), QPointF(0.5, 1.0));
    EXPECT_EQ(ws->quickSelection(), std::nullopt);
    EXPECT_EQ(ws->activeMark(), nullptr);
    EXPECT_TRUE(ws->signing().text().isEmpty());
    EXPECT_TRUE(ws->signing().strokes().isEmpty());
    EXPECT_EQ(ws->thumbnails().count(), 0);
    // Kept.
    EXPECT_FALSE(ws->dark());
    EXPECT_FALSE(ws->sidebar());
    EXPECT_EQ(ws->paletteIndex(), 3);
    // The two zooms part ways here: the chosen zoom of 2.0 is dropped, while the scale last
    // reported as shown, 1.7, stays.
    EXPECT_EQ(ws->effectiveZoom(), 1.7);
    EXPECT_EQ(ws->signing().textSize(), 20);

    // The old notice's timer no longer clears anything.
    ws->setMessage(QString::fromUtf8("新的文字"));
    spin(50);
    EXPECT_EQ(ws->message(), QString::fromUtf8("新的文字"));
    ws->switchAppearance();  // restore the process-wide appearance for other tests
}

TEST_F(LifecycleTest, ExportPanelNamesMessagesAndResults)
{
    auto ws = open(makePdf("季度 报告.pdf", plainPages(4)));
    ws->select(0);
    ws->rotate();
    ASSERT_TRUE(ws->dirty());

    // Whole document.
    desktop.savePanelAnswers = {path("全部.pdf")};
    EXPECT_TRUE(ws->savePanel());
    // The desktop keeps the panels it was asked for in order, so index 0 is the whole-document
    // export and index 1 the partial one further down.
    ASSERT_EQ(desktop.savePanels.size(), 1u);
    EXPECT_EQ(desktop.savePanels[0].suggestedName, QString::fromUtf8("季度 报告 - 副本.pdf"));
    EXPECT_EQ(desktop.savePanels[0].prompt, QString::fromUtf8("导出"));
    EXPECT_EQ(desktop.savePanels[0].directory, QFileInfo(path("季度 报告.pdf")).absolutePath());
    EXPECT_EQ(desktop.savePanels[0].message,
              QString::fromUtf8("导出包含当前更改的新 PDF。请选择未使用的文件名。"));
    EXPECT_EQ(ws->message(), QString::fromUtf8("已导出「全部.pdf」"));
    EXPECT_EQ(Workspace::read(path("全部.pdf"))->pageCount(), 4);
    // A copy of the whole document contains the changes, so nothing is left to lose. The rotation
    // that follows makes the document dirty again for the partial export.
    EXPECT_FALSE(ws->dirty());

    // Three selected pages; a partial copy leaves the document's state alone.
    ws->rotate();
    ws->switchMode(Mode::organize);
    // Entering organise mode selects the shown page, so the wanted selection has to be set after
    // the switch.
    ws->setSelected({0, 2, 3});
    desktop.savePanelAnswers = {path("选页.pdf")};
    EXPECT_TRUE(ws->savePanel(true));
    ASSERT_EQ(desktop.savePanels.size(), 2u);
    EXPECT_EQ(desktop.savePanels[1].suggestedName, QString::fromUtf8("季度 报告 - 选页.pdf"));
    EXPECT_EQ(desktop.savePanels[1].message, QString::fromUtf8("将选中的 3 页导出为新 PDF。"));
    EXPECT_EQ(Workspace::read(path("选页.pdf"))->pageCount(), 3);
    EXPECT_TRUE(ws->dirty());

    // A cancelled panel and a refused target write nothing.
    desktop.savePanelAnswers = {std::nullopt, path("全部.pdf")};
    // The answers are used in order: the first call is cancelled, the second gets the name of the
    // file exported at the start of this test.
    EXPECT_FALSE(ws->savePanel());
    EXPECT_FALSE(ws->savePanel());
    // Both calls return false, but they differ in what the user sees: cancelling is silent, while
    // the existing file is reported as an error and not overwritten.
    EXPECT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(ws->dirty());
}

TEST_F(LifecycleTest, SampleExportNameUsesItsDisplayName)
{
    // Built from a desktop alone, the workspace shows the sample, which is looked up in the
    // resources folder that SetUp points to.
    Workspace ws(desktop);
    ASSERT_TRUE(ws.isSample());
    // Cancelling is enough here: the panel's suggestion is recorded before the answer, and no file
    // gets written.
    desktop.savePanelAnswers = {std::nullopt};
    EXPECT_FALSE(ws.savePanel());
    ASSERT_EQ(desktop.savePanels.size(), 1u);
    EXPECT_EQ(desktop.savePanels[0].suggestedName, QString::fromUtf8("海岸观察手册 - 副本.pdf"));
    EXPECT_TRUE(desktop.savePanels[0].directory.isEmpty());  // not the program's own folder
}

// The pages to export are settled before the panel opens. If the document changes while the panel
// is up, the chosen path must not receive something the user did not confirm, whether the change
// is an edit, an undo or a swap of the session.
TEST_F(LifecycleTest, ExportIsRefusedWhenTheDocumentChangedWhileThePanelWasUp)
{
    const QString file = makePdf("甲.pdf", plainPages(3));
    const QString other = makePdf("乙.pdf", plainPages(1));
    struct Row {
        const char* name;
        std::function<void(Workspace&)> change;
    };
    const Row rows[] = {
        {"an edit", [](Workspace& ws) { ws.rotate(); }},
        {"an undo", [](Workspace& ws) { ws.undo(); }},
        {"another document",
         [&](Workspace& ws) {
             ws.replaceSession(std::make_shared<DocumentSession>(Workspace::read(other), other));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the workspace that calls it, so it is destroyed after it.
        BusySaveDesktop busy;
        Workspace ws(busy, Workspace::read(file), file);
        ws.select(1);
        // Gives the undo row a step to take back.
        ws.rotate();
        // The lambda refers to row and ws, and both live until the end of this loop pass, past the
        // savePanel call that runs it.
        busy.whilePanelIsUp = [&] { row.change(ws); };
        busy.savePanelAnswers = {path("导出.pdf")};
        EXPECT_FALSE(ws.savePanel());
        EXPECT_EQ(ws.message(), QString::fromUtf8("文档已更改，请重新确认导出页面。"));
        EXPECT_FALSE(QFile::exists(path("导出.pdf")));
        // The refusal appears as a message in the window, not as an error.
        EXPECT_TRUE(busy.errors.empty());
    }
}

TEST_F(LifecycleTest, ReviewExportOnlyForPagesAnnotatedSinceOpening)
{
    auto ws = open(makePdf("甲.pdf", plainPages(3)));

    ws->reviewAnnotations();
    EXPECT_EQ(ws->message(), QString::fromUtf8("请先添加批注、文字或手写签名。"));
    EXPECT_FALSE(ws->showingReview());

    ws->go(1);
    // The box goes on the shown page, so index 1 becomes the one page that may be exported for
    // review.
    ws->box(QRectF(100, 100, 50, 40));
    ws->setQuickSelection(ws->current()->selectionForRange(0, 1));
    ws->reviewAnnotations();
    EXPECT_TRUE(ws->showingReview());
    EXPECT_EQ(ws->quickSelection(), std::nullopt);

    // Three refusals before a panel opens: an empty choice, a choice with one page that has no new
    // annotation, and an index beyond the three pages. A single unsuitable page rejects the whole
    // request, even though page 1 alone would pass.
    EXPECT_FALSE(ws->saveReview({}));
    EXPECT_FALSE(ws->saveReview({0, 1}));  // page 0 received nothing
    EXPECT_FALSE(ws->saveReview({7}));
    EXPECT_TRUE(desktop.savePanels.empty());

    desktop.savePanelAnswers = {path("批注.pdf")};
    EXPECT_TRUE(ws->saveReview({1}));
    ASSERT_EQ(desktop.savePanels.size(), 1u);
    EXPECT_EQ(desktop.savePanels[0].suggestedName, QString::fromUtf8("甲 - 本次批注.pdf"));
    EXPECT_EQ(desktop.savePanels[0].message, QString::fromUtf8("将选中的 1 页导出为新 PDF。"));
    auto copy = Workspace::read(path("批注.pdf"));
    ASSERT_EQ(copy->pageCount(), 1);
    // Page 1 of the document is page 0 of the copy and has brought its annotation along.
    EXPECT_EQ(copy->pageAt(0)->annotations().size(), 1u);
}

TEST_F(LifecycleTest, ChoosingFilesConfiguresThePanelForEachUse)
{
    auto ws = open(makePdf("甲.pdf", plainPages(1)));
    // One answer for each pickFile call below. The empty list stands for a panel that was
    // confirmed without files and must act like a cancel.
    desktop.openPanelAnswers = {std::nullopt, QStringList{}, std::nullopt};
    // The first argument asks for merging; the second then tells a new document (true) from
    // appending (false), as the prompts checked below show.
    ws->pickFile(false, false);
    ws->pickFile(true, true);
    ws->pickFile(true, false);
    ASSERT_EQ(desktop.openPanels.size(), 3u);

    // This local name hides the fixture's open method for the rest of the test.
    const auto& open = desktop.openPanels[0];
    EXPECT_EQ(open.allowedExtensions, QStringList{"pdf"});
    EXPECT_FALSE(open.multipleSelection);
    EXPECT_FALSE(open.chooseFolders);
    EXPECT_TRUE(open.message.isEmpty());
    EXPECT_TRUE(open.prompt.isEmpty());

    for (size_t i : {1u, 2u}) {
        const auto& merge = desktop.openPanels[i];
        EXPECT_EQ(merge.allowedExtensions,
                  (QStringList{"pdf", "jpg", "jpeg", "png", "heic", "heif"}));
        EXPECT_TRUE(merge.multipleSelection);
        EXPECT_FALSE(merge.chooseFolders);
        EXPECT_EQ(merge.message, QString::fromUtf8("选择 PDF 或图片，合并后可拖动调整页序。"));
    }
    EXPECT_EQ(desktop.openPanels[1].prompt, QString::fromUtf8("新建合并文档"));
    EXPECT_EQ(desktop.openPanels[2].prompt, QString::fromUtf8("追加到末尾"));
    EXPECT_EQ(ws->filename(), QString::fromUtf8("甲.pdf"));  // cancelled panels change nothing
}

TEST_F(LifecycleTest, MergingIntoANewDocumentSelectsEveryPageInOrganiseMode)
{
    auto ws = open(makePdf("甲.pdf", plainPages(2)));
    // Moves off page 0, so that the page index of 0 after the merge is a result and not the
    // starting value.
    ws->go(1);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path("图.png")));
    const QString second = makePdf("乙.pdf", plainPages(3));

    desktop.openPanelAnswers = {QStringList{second, path("图.png")}};
    ws->pickFile(true, true);

    // Three PDF pages plus one page for the image; the two pages of the document that was open are
    // not part of the new one.
    EXPECT_EQ(ws->count(), 4);
    EXPECT_EQ(ws->mode(), Mode::organize);
    EXPECT_EQ(ws->selected(), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(ws->pageIndex(), 0);
    EXPECT_TRUE(ws->dirty());  // a merged document exists only in the window
    // The replaced document had no changes, so there was nothing to ask about.
    EXPECT_TRUE(desktop.alerts.empty());
}

TEST_F(LifecycleTest, AppendingAddsPagesAndFailuresChangeNothing)
{
    auto ws = open(makePdf("甲.pdf", plainPages(2)));
    const QString extra = makePdf("乙.pdf", plainPages(2));

    // With false the files go into the open document: 2 pages plus 2 give 4.
    ws->merge({extra}, false);
    EXPECT_EQ(ws->count(), 4);
    EXPECT_EQ(ws->mode(), Mode::organize);
    EXPECT_TRUE(ws->dirty());
    EXPECT_TRUE(desktop.errors.empty());

    auto before = ws->sharedSession();
    // The revision shows an edit made inside the same session, which comparing session pointers
    // would miss.
    const QUuid revision = ws->revision();
    // A successful merge leaves organise mode on. Going back to reading lets the last check show
    // that a failed merge does not switch it.
    ws->switchMode(Mode::read);
    ws->merge({path("不存在.pdf")}, false);
    // The first file is readable and the second is missing: a merge takes all its files or none,
    // so no new document with two pages may appear.
    ws->merge({extra, path("不存在.pdf")}, true);
    EXPECT_EQ(desktop.errors.size(), 2u);
    EXPECT_EQ(ws->sharedSession(), before);
    EXPECT_EQ(ws->revision(), revision);
    EXPECT_EQ(ws->count(), 4);
    EXPECT_EQ(ws->mode(), Mode::read);
}

TEST_F(LifecycleTest, PromptTrimsItsAnswerAndTreatsBlankAsCancelled)
{
    auto ws = open(makePdf("甲.pdf", plainPages(1)));
    // The blank answer ends in a full-width space, so trimming has to cover more than ASCII
    // whitespace. Blank text and a cancelled prompt both come back as nullopt, and callers need
    // just one check.
    desktop.textPromptAnswers = {QString::fromUtf8("  你好 \n"), QString::fromUtf8(" \t\n　"),
                                 std::nullopt};
    EXPECT_EQ(ws->prompt("标题", "起始"), QString::fromUtf8("你好"));
    EXPECT_EQ(ws->prompt("标题", ""), std::nullopt);
    EXPECT_EQ(ws->prompt("标题", ""), std::nullopt);
    ASSERT_EQ(desktop.textPrompts.size(), 3u);
    EXPECT_EQ(desktop.textPrompts[0].title, QString::fromUtf8("标题"));
    EXPECT_EQ(desktop.textPrompts[0].initial, QString::fromUtf8("起始"));
}

}  // namespace
}  // namespace quor::testing
