// The inspector: the sample's marks listed with the page filter and the empty state, a row
// click jumping to its mark and outlining it, the row menu editing through the prompt and
// deleting as one undo step with the list following undo and redo, a new mark singled out
// and scrolled into view with the export button appearing, and sign mode listing only the
// filled-in entries made from the panel's text and signature. Also pictures of both modes in
// both appearances, written to the build folder.
#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "support/scripted_desktop.h"
#include "ui/action.h"
#include "ui/annotation_row.h"
#include "ui/fill_sign_panel.h"
#include "ui/inspector.h"
#include "ui/signature_pad.h"
#include "ui/theme.h"
#include "ui/theme_label.h"
#include "workspace/appearance.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace quor {
namespace {

void settle()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QAction* menuEntry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

QStringList entries(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

class InspectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorkspaceResources::setDirectory(QUOR_RESOURCES_DIR);
        s = std::make_unique<Workspace>(desktop);
        s->switchMode(Mode::annotate);
        inspector = std::make_unique<Inspector>(*s);
        inspector->resize(298, 736);
        inspector->show();
    }
    void TearDown() override
    {
        inspector.reset();
        s.reset();
        settle();
        WorkspaceResources::setDirectory({});
    }

    AnnotationRow* rowFor(const PDFAnnotation* annotation) const
    {
        const std::vector<Mark> listed = inspector->listedMarks();
        for (size_t i = 0; i < listed.size(); ++i)
            if (listed[i].id() == annotation)
                return inspector->rows().value(qsizetype(i));
        return nullptr;
    }

    QStringList captions() const
    {
        QStringList list;
        for (const AnnotationRow* row : inspector->rows())
            list << row->caption();
        return list;
    }

    ScriptedDesktop desktop;
    std::unique_ptr<Workspace> s;
    std::unique_ptr<Inspector> inspector;
};

TEST_F(InspectorTest, ListsTheMarksWithThePageFilter)
{
    const std::vector<Mark>& marks = s->marks();
    ASSERT_GE(marks.size(), 5u);  // the sample's highlights, underline and note
    ASSERT_EQ(inspector->rows().size(), qsizetype(marks.size()));
    EXPECT_EQ(inspector->title()->text(), "批注列表");
    EXPECT_TRUE(inspector->countBadge()->isVisible());
    EXPECT_EQ(inspector->countText(), QString::number(marks.size()));
    EXPECT_EQ(inspector->filterButton()->text(), "全部页面");
    EXPECT_EQ(entries(inspector->filterMenu()), (QStringList{"全部页面", "仅当前页"}));
    for (size_t i = 0; i < marks.size(); ++i) {
        const AnnotationRow* row = inspector->rows()[qsizetype(i)];
        EXPECT_EQ(row->tool(), marks[i].tool());
        EXPECT_EQ(row->pageNumber(), marks[i].pageNumber);
        EXPECT_EQ(row->caption(), marks[i].caption());
        EXPECT_FALSE(row->isEntry());
        EXPECT_EQ(row->tone().alphaF(), 1.0f);
        // Only notes and typed text can be edited; everything can be deleted.
        const QStringList expected = AnnotationRow::editable(row->tool())
                                         ? QStringList{"编辑…", "删除"}
                                         : QStringList{"删除"};
        EXPECT_EQ(entries(row->menu()), expected);
        EXPECT_EQ(row->menuButton()->toolTip(), "更多操作");
    }
    EXPECT_EQ(AnnotationRow::pageText(12), "·  第 12 页");

    // Only the shown page.
    menuEntry(inspector->filterMenu(), "仅当前页")->trigger();
    settle();
    EXPECT_TRUE(inspector->currentOnly());
    EXPECT_EQ(inspector->filterButton()->text(), "当前页");
    qsizetype onPage = 0;
    for (const Mark& mark : marks)
        onPage += mark.page == s->current();
    ASSERT_GT(onPage, 0);
    EXPECT_EQ(inspector->rows().size(), onPage);
    EXPECT_EQ(inspector->countText(), QString::number(onPage));

    // A page without marks: the empty state with the tool's hint, and a zero count.
    int bare = -1;
    for (int i = 0; i < s->count() && bare < 0; ++i) {
        bool any = false;
        for (const Mark& mark : marks)
            any = any || s->document()->indexForPage(*mark.page) == i;
        if (!any)
            bare = i;
    }
    ASSERT_GE(bare, 0);
    s->go(bare);
    settle();
    EXPECT_TRUE(inspector->rows().isEmpty());
    EXPECT_TRUE(inspector->emptyState()->isVisible());
    EXPECT_EQ(inspector->emptyTitle()->text(), "暂无批注");
    EXPECT_EQ(inspector->emptyHint()->text(), hint(s->tool()));
    EXPECT_EQ(inspector->countText(), "0");
    s->setTool(Tool::box);
    EXPECT_EQ(inspector->emptyHint()->text(), "在页面上拖出一个矩形");

    // Removing the column forgets the filter.
    inspector->hide();
    inspector->show();
    EXPECT_FALSE(inspector->currentOnly());
    EXPECT_EQ(inspector->rows().size(), qsizetype(marks.size()));
}

TEST_F(InspectorTest, RowClickJumpsToTheMarkAndOutlinesIt)
{
    const Mark note = *std::find_if(s->marks().begin(), s->marks().end(),
                                    [](const Mark& m) { return m.tool() == Tool::note; });
    const int notePage = s->document()->indexForPage(*note.page);
    s->go(notePage == 0 ? 1 : 0);
    AnnotationRow* row = rowFor(note.id());
    ASSERT_TRUE(row);

    // The menu button opens the menu and does not jump.
    QTest::mouseClick(row->menuButton(), Qt::LeftButton);
    EXPECT_FALSE(s->activeMark());
    row->menu()->close();

    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() - 12));
    EXPECT_EQ(s->pageIndex(), notePage);
    EXPECT_EQ(s->activeMark(), note.annotation);
    settle();
    for (const AnnotationRow* each : inspector->rows())
        EXPECT_EQ(each->active(), each == rowFor(note.id()));

    s->setActiveMark(nullptr);
    for (const AnnotationRow* each : inspector->rows())
        EXPECT_FALSE(each->active());
}

TEST_F(InspectorTest, DeleteIsOneUndoStepAndTheListFollowsUndoAndRedo)
{
    const QStringList before = captions();
    ASSERT_FALSE(s->canUndo());
    AnnotationRow* first = inspector->rows().front();
    menuEntry(first->menu(), "删除")->trigger();
    settle();
    EXPECT_EQ(captions(), before.mid(1));
    EXPECT_EQ(s->marks().size(), size_t(before.size() - 1));
    EXPECT_FALSE(s->activeMark());

    s->undo();
    settle();
    EXPECT_EQ(captions(), before);
    EXPECT_FALSE(s->canUndo());  // one step took it back
    s->redo();
    settle();
    EXPECT_EQ(captions(), before.mid(1));
}

TEST_F(InspectorTest, DeletingAMarkWhosePageWasRemovedMeanwhileChangesNothing)
{
    // The row's menu was opened for a mark on the first page; meanwhile that page is deleted.
    const Mark stale = s->marks().front();
    ASSERT_EQ(stale.pageNumber, 1);
    QPointer<AnnotationRow> row = inspector->rows().front();
    s->switchMode(Mode::organize);
    s->select(0);
    s->deletePages();
    settle();
    const size_t marks = s->marks().size();
    if (row)
        menuEntry(row->menu(), "删除")->trigger();
    s->remove(stale);
    settle();
    EXPECT_EQ(s->marks().size(), marks);
    // Only the page deletion is in the history: one undo brings the page and its mark back.
    s->undo();
    settle();
    EXPECT_FALSE(s->canUndo());
    EXPECT_EQ(s->marks().front().annotation, stale.annotation);
}

TEST_F(InspectorTest, EditingANoteGoesThroughThePrompt)
{
    const auto isNote = [](const Mark& m) { return m.tool() == Tool::note; };
    const Mark note = *std::find_if(s->marks().begin(), s->marks().end(), isNote);
    const QString old = note.annotation->contents().value_or(QString());
    desktop.textPromptAnswers.push_back(QString("改过的便签"));
    menuEntry(rowFor(note.id())->menu(), "编辑…")->trigger();
    settle();
    ASSERT_EQ(desktop.textPrompts.size(), 1u);
    EXPECT_EQ(desktop.textPrompts[0].title, "编辑便签");
    EXPECT_EQ(desktop.textPrompts[0].initial, old);
    EXPECT_TRUE(captions().contains("改过的便签"));

    // A cancelled prompt changes nothing.
    desktop.textPromptAnswers.push_back(std::nullopt);
    menuEntry(rowFor(note.id())->menu(), "编辑…")->trigger();
    settle();
    EXPECT_TRUE(captions().contains("改过的便签"));

    s->undo();
    settle();
    EXPECT_TRUE(captions().contains(old));
}

TEST_F(InspectorTest, NewMarkIsSingledOutScrolledToAndOffersTheExport)
{
    inspector->resize(298, 300);  // room for two or three rows
    EXPECT_FALSE(inspector->exportButton()->isVisible());
    s->go(s->count() - 1);  // the last page lists last
    s->setTool(Tool::note);
    desktop.textPromptAnswers.push_back(QString("最后一页的便签"));
    s->place(QPointF(100, 100));
    settle();
    ASSERT_TRUE(s->activeMark());
    AnnotationRow* row = rowFor(s->activeMark().get());
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->active());
    EXPECT_EQ(row->caption(), "最后一页的便签");
    const QRect inView(row->mapTo(inspector->scrollArea()->viewport(), QPoint(0, 0)), row->size());
    EXPECT_TRUE(inspector->scrollArea()->viewport()->rect().contains(inView)) << inView.y();
    EXPECT_GT(inspector->scrollArea()->verticalScrollBar()->value(), 0);

    ASSERT_TRUE(inspector->exportButton()->isVisible());
    EXPECT_EQ(inspector->exportButton()->title(), "导出本次批注页…");
    EXPECT_EQ(inspector->exportButton()->symbol(), "square.and.arrow.up.on.square");
    QTest::mouseClick(inspector->exportButton(), Qt::LeftButton);
    EXPECT_TRUE(s->showingReview());
    s->setShowingReview(false);

    s->undo();
    settle();
    EXPECT_FALSE(inspector->exportButton()->isVisible());
}

TEST_F(InspectorTest, SignModeListsTheEntriesMadeFromThePanel)
{
    s->switchMode(Mode::sign);
    settle();
    EXPECT_EQ(inspector->title()->text(), "填写签字");
    EXPECT_FALSE(inspector->countBadge()->isVisible());
    ASSERT_TRUE(inspector->fillTools()->isVisible());
    EXPECT_TRUE(inspector->rows().isEmpty());  // the sample's marks are not entries
    EXPECT_EQ(inspector->emptyTitle()->text(), "尚未添加内容");
    EXPECT_FALSE(inspector->addedLabel()->isVisible());

    // An empty pad places nothing and says so.
    s->setTool(Tool::sign);
    const size_t marks = s->marks().size();
    s->place(QPointF(200, 300));
    EXPECT_EQ(s->message(), "请先在右侧签名区写下签名");
    EXPECT_EQ(s->marks().size(), marks);

    // Only spaces typed: the text tool asks; a cancelled prompt places nothing.
    s->setTool(Tool::text);
    QTest::keyClicks(inspector->fillTools()->textField(), "   ");
    desktop.textPromptAnswers.push_back(std::nullopt);
    s->place(QPointF(200, 300));
    EXPECT_EQ(desktop.textPrompts.size(), 1u);
    EXPECT_EQ(s->marks().size(), marks);

    // A stroke on the pad selects the signature tool; the next click places it.
    s->setTool(Tool::check);
    SignaturePad* pad = inspector->fillTools()->pad();
    QTest::mousePress(pad, Qt::LeftButton, {}, {20, 60});
    QTest::mouseMove(pad, {60, 30});
    QTest::mouseMove(pad, {120, 70});
    QTest::mouseRelease(pad, Qt::LeftButton, {}, {180, 40});
    EXPECT_EQ(s->tool(), Tool::sign);
    s->place(QPointF(200, 300));
    settle();
    ASSERT_EQ(inspector->rows().size(), 1);
    EXPECT_TRUE(inspector->rows()[0]->isEntry());
    EXPECT_EQ(inspector->rows()[0]->caption(), "手写笔迹");
    EXPECT_TRUE(inspector->rows()[0]->active());
    EXPECT_EQ(inspector->addedLabel()->text(), "已添加  1");

    // Typed text from the panel's field.
    inspector->fillTools()->textField()->clear();
    QInputMethodEvent typed;  // Chinese arrives from the input method
    typed.setCommitString("王五 2025");
    QApplication::sendEvent(inspector->fillTools()->textField(), &typed);
    EXPECT_EQ(s->signing().text(), "王五 2025");
    s->setTool(Tool::text);
    s->place(QPointF(200, 400));
    settle();
    ASSERT_EQ(inspector->rows().size(), 2);
    EXPECT_EQ(inspector->addedLabel()->text(), "已添加  2");
    EXPECT_TRUE(captions().contains("王五 2025"));
    EXPECT_EQ(desktop.textPrompts.size(), 1u);  // the draft's text needed no prompt
}

TEST(AnnotationRow, CaptionIsCutAfterFiveLines)
{
    const auto row = [](const QString& caption, bool entry) {
        auto r = std::make_unique<AnnotationRow>(Tool::highlight, 3, caption, entry,
                                                 QColor(255, 213, 74, 90), false, nullptr,
                                                 nullptr, nullptr);
        r->resize(298, r->heightForWidth(298));
        return r;
    };
    const QString sentence = "退潮后的浅滩，是观察潮间带的好地方。";
    const auto one = row(sentence.left(6), false);
    const auto five = row(sentence.repeated(5), false);
    const auto nine = row(sentence.repeated(12), false);
    EXPECT_EQ(one->captionLines(), 1);
    EXPECT_EQ(five->captionLines(), 5);
    EXPECT_EQ(nine->captionLines(), 5);
    EXPECT_EQ(nine->height(), five->height());
    EXPECT_GT(five->height(), one->height());
    EXPECT_EQ(one->tone(), QColor(255, 213, 74));  // made opaque
    // Each caption line adds the line height and 6 points between lines.
    const qreal line = QFontMetricsF(Theme::font(14)).height();
    EXPECT_NEAR(five->height() - one->height(), 4 * (line + 6), 1.5);
}

// Writes a picture of the inspector and checks that it shows more than a flat panel.
void picture(QWidget& widget, const QString& name)
{
    QApplication::processEvents();
    const QImage image = widget.grab().toImage();
    QDir().mkpath(QUOR_BINARY_DIR "/pictures");
    image.save(QUOR_BINARY_DIR "/pictures/" + name + ".png");
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 40) << name.toStdString();
}

TEST_F(InspectorTest, PicturesOfBothModesInBothAppearances)
{
    for (bool dark : {true, false}) {
        Appearance::shared().setDark(dark);
        QApplication::setPalette(Theme::palette(dark));
        const QString look = dark ? "dark" : "light";

        s->switchMode(Mode::annotate);
        const Mark& chosen = s->marks().at(1);
        s->jump(chosen);
        settle();
        picture(*inspector, "inspector-annotate-" + look);

        s->switchMode(Mode::sign);
        s->signing().setStrokes({{{20, 80}, {40, 30}, {60, 85}, {80, 35}, {100, 80}},
                                 {{130, 60}, {160, 40}, {190, 70}, {225, 45}}});
        s->setTool(Tool::sign);
        s->place(QPointF(300, 200));
        settle();
        picture(*inspector, "inspector-sign-" + look);
        s->undo();
        s->signing().setStrokes({});
    }
    Appearance::shared().setDark(true);
    QApplication::setPalette(Theme::palette(true));
}

}  // namespace
}  // namespace quor
