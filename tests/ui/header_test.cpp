// The header at the compact threshold, its controls' visibility and enabling per mode and
// history state, the two menus and what their entries run, the mode tabs, and a long document
// name. Pictures of the header in both appearances are written to the build folder.
#include "ui/action.h"
#include "ui/header.h"
#include "ui/header_menus.h"
#include "ui/header_tabs.h"
#include "ui/line.h"
#include "ui_fixture.h"
#include "workspace/appearance.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QtTest/QTest>

#include <functional>

namespace quor {
namespace {

using uitest::spin;

// Each test opens a document in a Workspace, builds a real Header on it, then acts on one side and
// reads the other. Either the workspace is changed and the widgets are checked, or a control is
// clicked or a menu entry triggered and the workspace is checked. header() shows the widget and
// settle() lets its layouts run, so that geometry and visibility are read only after both. File
// panels are answered from the fixture's desktop, whose queued answers must be set before the
// entry that asks for them.
class HeaderTest : public uitest::WidgetTest {
protected:
    // One undoable edit: the first page turned.
    static void edit(Workspace& ws)
    {
        // The selection comes first because the rotation takes its page from it. Afterwards the
        // workspace has one step to undo and counts as dirty, which several tests build on.
        ws.setSelected({0});
        ws.rotate();
    }
    // A header shown at the width, its layouts settled.
    std::unique_ptr<Header> header(Workspace& ws, int width)
    {
        // The header keeps following the caller's workspace, so the workspace must outlive it. The
        // tests declare ws before the header, which destroys the header first.
        auto h = std::make_unique<Header>(ws);
        h->resize(width, Header::kHeight);
        h->show();
        // An ASSERT returns without a value and so cannot be used in a function that returns one;
        // a window that never appears is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(h.get()));
        settle(*h);
        return h;
    }
    static void settle(Header& h)
    {
        // The second pass picks up what handling the first may have posted, such as a layout
        // request from a section whose contents changed size.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Checked on every settle, so a control that forces the header taller fails whichever test
        // made it appear.
        EXPECT_EQ(h.height(), Header::kHeight);
    }
    // isHidden() tells whether the widget itself was hidden, while isVisible() would also depend
    // on its ancestors being on screen.
    static bool shown(QWidget* w) { return !w->isHidden(); }
    static QStringList titles(QMenu* menu)
    {
        QStringList out;
        // Hidden entries are left out and separators become "---", so comparing the list checks
        // the order, the grouping and the visibility of the entries at once.
        for (QAction* action : menu->actions())
            if (action->isVisible())
                out << (action->isSeparator() ? QStringLiteral("---") : action->text());
        return out;
    }
    static QAction* entry(QMenu* menu, const QString& text)
    {
        // The text must match exactly, ellipsis included, and the first match wins. Hidden entries
        // are found too.
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
};

TEST_F(HeaderTest, CompactBelow1190)
{
    // 1189 and 1190 sit on either side of the threshold; 1100 and 1400 show that the sizes depend
    // on the side alone and do not grow with the window. tabRow is the expected width of the mode
    // tabs, spacing the gap in the right section.
    struct Case {
        int width;
        bool compact;
        int tabRow;
        int spacing;
    } cases[] = {{1189, true, 307, 2}, {1190, false, 440, 7}, {1100, true, 307, 2},
                 {1400, false, 440, 7}};
    auto ws = open("宽度.pdf", 3);
    edit(*ws);  // something to undo, so the hairline after undo and redo is in play
    ASSERT_TRUE(ws->canUndo());
    // Each width gets a new header, so this checks the layout a header is first shown with, not a
    // visible one being dragged across the threshold.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto h = header(*ws, c.width);
        EXPECT_EQ(h->compact(), c.compact);
        const QRect tabs = h->tabs()->geometry();
        EXPECT_EQ(tabs.width(), c.tabRow);
        EXPECT_EQ(tabs.height(), 40);
        EXPECT_EQ(tabs.top(), 12);
        // The tolerance absorbs whole-pixel positions: at 1100 the row leaves 1100 - 307 = 793,
        // which is odd, so its centre lands half a point from 550.
        EXPECT_NEAR(tabs.left() + tabs.width() / 2.0, c.width / 2.0, 1);
        // Equal sections keep the tabs centred although the two sides hold different controls.
        EXPECT_NEAR(h->leftSection()->width(), h->rightSection()->width(), 1);
        EXPECT_EQ(h->tabs()->tab(Mode::read)->compact(), c.compact);
        EXPECT_EQ(shown(h->logo()), !c.compact);
        EXPECT_EQ(shown(h->logoLine()), !c.compact);
        // Undo is possible here, so a hidden line can only come from the compact layout.
        EXPECT_EQ(shown(h->undoLine()), !c.compact);
        // The reported value is compared first, then the gap itself. QRect::right() is the last
        // pixel inside, hence the extra 1 below: a toggle whose right() is 129 and a neighbour at
        // 137 are 137 - 129 - 1 = 7 apart.
        EXPECT_EQ(h->rightSpacing(), c.spacing);
        // The spacing as laid out, between the appearance and the search toggles.
        EXPECT_EQ(h->searchToggle()->x() - h->appearanceToggle()->geometry().right() - 1,
                  c.spacing);
        // The right section ends 20 points before the window's edge with the export menu.
        EXPECT_EQ(h->rightSection()->mapTo(h.get(), h->exportButton()->geometry().topRight()).x(),
                  c.width - 20 - 1);
        EXPECT_EQ(h->exportButton()->height(), 34);
        if (!c.compact) {
            EXPECT_EQ(h->logo()->size(), QSize(19, 19));
            EXPECT_EQ(h->logoLine()->size(), QSize(17, 18));
        }
        // The first control sits after the 88-point space for the window's own controls.
        EXPECT_EQ(h->sidebarToggle()->x(), 88 + 5);
    }
}

TEST_F(HeaderTest, UndoAndRedoShowWhileEitherIsPossible)
{
    auto ws = open("撤销.pdf", 3);
    // 1300 is above the compact threshold, so the line after undo and redo is not hidden by the
    // width and can follow the history.
    auto h = header(*ws, 1300);
    // The rows build on each other: every step starts from the history the previous row left, so
    // their order matters. Both buttons appear together as soon as either is usable, and only the
    // enabled state tells them apart.
    struct State {
        const char* name;
        std::function<void()> step;
        bool shown, undo, redo;
    } states[] = {
        {"fresh", [] {}, false, false, false},
        {"after an edit", [&] { edit(*ws); }, true, true, false},
        {"undone", [&] { ws->undo(); }, true, false, true},
        {"redone", [&] { ws->redo(); }, true, true, false},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        state.step();
        settle(*h);
        EXPECT_EQ(shown(h->undoButton()), state.shown);
        EXPECT_EQ(shown(h->redoButton()), state.shown);
        EXPECT_EQ(shown(h->undoLine()), state.shown);
        EXPECT_EQ(h->undoButton()->isEnabled(), state.undo);
        EXPECT_EQ(h->redoButton()->isEnabled(), state.redo);
    }
    EXPECT_EQ(h->undoButton()->toolTip(), "撤销（⌘Z）");
    EXPECT_EQ(h->redoButton()->toolTip(), "重做（⇧⌘Z）");
    // The last row left the single edit redone, so one click must empty the undo history.
    QTest::mouseClick(h->undoButton(), Qt::LeftButton);
    EXPECT_FALSE(ws->canUndo());
    // Compared with the workspace instead of a fixed value: the button has to mirror whatever the
    // workspace reports after the undo.
    EXPECT_TRUE(h->fileButton()->dirty() == ws->dirty());
}

TEST_F(HeaderTest, ModesDecideTheTogglesAndTheExportMenu)
{
    auto ws = open("模式.pdf", 4);
    // The click on the inspector toggle at the end expects the column to start open.
    ASSERT_TRUE(ws->inspector());
    auto h = header(*ws, 1300);
    // No mark is added in this test, so the review entry stays hidden and titles() leaves it out.
    const QStringList always{"导出完整副本…", "---", "拆分 PDF…", "导出图片…", "提取文字…",
                             "扫描件转可搜索 PDF（OCR）", "压缩扫描件"};
    // Organize comes last on purpose of the checks after the loop, which need the workspace still
    // in that mode.
    struct Case {
        Mode mode;
        bool sidebarToggle, inspectorToggle, extract;
    } cases[] = {
        {Mode::read, true, false, false},
        {Mode::annotate, true, true, false},
        {Mode::sign, true, true, false},
        {Mode::organize, false, false, true},
    };
    // Taken in the starting mode, as the baseline for every mode in the loop.
    const QStringList fileEntries = titles(h->fileMenu());
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.mode).toStdString());
        ws->switchMode(c.mode);
        settle(*h);
        EXPECT_EQ(shown(h->sidebarToggle()), c.sidebarToggle);
        EXPECT_EQ(shown(h->inspectorToggle()), c.inspectorToggle);
        // A fresh copy for each case keeps the inserted entry out of the next one. Position 1 is
        // right after the full copy and before the separator.
        QStringList expected = always;
        if (c.extract)
            expected.insert(1, "提取所选页");
        EXPECT_EQ(titles(h->exportMenu()), expected);
        EXPECT_EQ(titles(h->fileMenu()), fileEntries);  // the file menu never changes
    }

    // Organising with no page selected: extracting is offered but disabled.
    QAction* extract = h->exportMenu()->extractAction();
    ws->setSelected({});
    EXPECT_FALSE(extract->isEnabled());
    ws->setSelected({1, 2});
    // Read without settling: the entry has to follow the selection at once, not after the next
    // pass of the event loop.
    EXPECT_TRUE(extract->isEnabled());

    // The right-column toggle shows and flips the inspector.
    ws->switchMode(Mode::annotate);
    // The loop ended in organize mode, where this toggle is hidden, so the switch back must be
    // laid out before the click.
    settle(*h);
    EXPECT_TRUE(h->inspectorToggle()->options().active);
    QTest::mouseClick(h->inspectorToggle(), Qt::LeftButton);
    EXPECT_FALSE(ws->inspector());
    EXPECT_FALSE(h->inspectorToggle()->options().active);
}

TEST_F(HeaderTest, MenuEntriesRunTheirCommands)
{
    auto ws = open("菜单.pdf", 2);
    auto h = header(*ws, 1300);
    EXPECT_EQ(titles(h->fileMenu()),
              (QStringList{"打开 PDF…", "打开示例文档", "合并文件或图片转 PDF…", "追加 PDF 或图片…",
                           "裁剪页面…", "---", "导出副本…", "导出本次批注页…"}));
    EXPECT_EQ(h->fileButton()->toolTip(), "打开其他文件或导出副本");

    // Each row pairs a menu entry with the tool it must open. The tool is optional so that it
    // compares directly with documentTool(), which is empty while none is open.
    struct Dialog {
        QMenu* menu;
        const char* entry;
        std::optional<DocumentTool> tool;
    } dialogs[] = {
        {h->fileMenu(), "裁剪页面…", DocumentTool::crop()},
        {h->exportMenu(), "拆分 PDF…", DocumentTool::batch(BatchFormat::split)},
        {h->exportMenu(), "导出图片…", DocumentTool::batch(BatchFormat::png)},
        {h->exportMenu(), "提取文字…", DocumentTool::batch(BatchFormat::text)},
        {h->exportMenu(), "扫描件转可搜索 PDF（OCR）", DocumentTool::batch(BatchFormat::searchable)},
        {h->exportMenu(), "压缩扫描件", DocumentTool::batch(BatchFormat::compress)},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.entry);
        // Clearing the tool first means an entry that does nothing leaves it empty and fails,
        // instead of passing on the tool of the row before.
        ws->setDocumentTool(std::nullopt);
        entry(d.menu, QString::fromUtf8(d.entry))->trigger();
        EXPECT_EQ(ws->documentTool(), d.tool);
    }

    // Panels: each entry asks once (the test cancels), through the open or the save panel.
    desktop.openPanelAnswers = {std::nullopt, std::nullopt, std::nullopt};
    entry(h->fileMenu(), "打开 PDF…")->trigger();
    entry(h->fileMenu(), "合并文件或图片转 PDF…")->trigger();
    entry(h->fileMenu(), "追加 PDF 或图片…")->trigger();
    // The count covers the whole test so far, so it also shows that none of the dialog entries
    // above asked for a file.
    EXPECT_EQ(desktop.openPanels.size(), 3u);
    desktop.savePanelAnswers = {std::nullopt, std::nullopt};
    entry(h->fileMenu(), "导出副本…")->trigger();
    entry(h->exportMenu(), "导出完整副本…")->trigger();
    EXPECT_EQ(desktop.savePanels.size(), 2u);

    // Without marks added in this session the file menu's review entry answers with a notice;
    // the export menu offers it only once a mark was added.
    entry(h->fileMenu(), "导出本次批注页…")->trigger();
    EXPECT_TRUE(ws->message().has_value());
    EXPECT_FALSE(ws->showingReview());
    EXPECT_FALSE(h->exportMenu()->reviewAction()->isVisible());
    // A placed check mark counts as new in this session, which is what brings the export menu's
    // review entry into view.
    ws->setTool(Tool::check);
    ws->place({100, 100});
    ASSERT_TRUE(ws->session().hasNewMarks());
    EXPECT_TRUE(h->exportMenu()->reviewAction()->isVisible());
    h->exportMenu()->reviewAction()->trigger();
    EXPECT_TRUE(ws->showingReview());
    // Undo takes back the only new mark, so the entry has to disappear again.
    ws->undo();
    EXPECT_FALSE(h->exportMenu()->reviewAction()->isVisible());

    // Opening the sample replaces the document and the shown name.
    entry(h->fileMenu(), "打开示例文档")->trigger();
    EXPECT_TRUE(ws->isSample());
    // The same header stays in use across the change of document, so its name must be refreshed,
    // not just read once at construction.
    EXPECT_EQ(h->fileButton()->filename(), ws->filename());
}

TEST_F(HeaderTest, TabsSwitchModesAndTheCapsuleSlides)
{
    auto ws = open("标签.pdf", 2);
    auto h = header(*ws, 1300);
    ModeTabs* tabs = h->tabs();
    // Listed in the order the tabs stand from left to right. The last two have a tooltip longer
    // than their label, and the accessible name follows the tooltip.
    const struct {
        Mode mode;
        const char* text;
        const char* tooltip;
    } expected[] = {{Mode::read, "阅读", "阅读"},
                    {Mode::annotate, "批注", "批注"},
                    {Mode::organize, "页面", "页面整理"},
                    {Mode::sign, "填写签字", "填写与签字"}};
    // Starting from 0 also requires the first tab to begin inside the row's left edge.
    int previousRight = 0;
    for (const auto& e : expected) {
        ModeTab* tab = tabs->tab(e.mode);
        EXPECT_EQ(tab->text(), QString::fromUtf8(e.text));
        EXPECT_EQ(tab->toolTip(), QString::fromUtf8(e.tooltip));
        EXPECT_EQ(tab->accessibleName(), QString::fromUtf8(e.tooltip));
        EXPECT_EQ(tab->height(), 32);
        // 440 is the width of the wide row, giving (440 - 8 - 6) / 4 = 106.5. Tabs have whole
        // widths, so the tolerance accepts 106 and 107.
        EXPECT_NEAR(tab->width(), (440 - 8 - 6) / 4.0, 1);
        EXPECT_GT(tab->x(), previousRight);  // in menu order, apart
        previousRight = tab->geometry().right();
    }
    // QRectF keeps a fractional centre, where QRect::center() would round it to a whole pixel.
    const QRectF start = QRectF(tabs->tab(Mode::read)->geometry());
    EXPECT_NEAR(tabs->highlight().center().x(), start.center().x(), 1);
    EXPECT_NEAR(tabs->highlight().height(), 32, 1e-9);

    QTest::mouseClick(tabs->tab(Mode::organize), Qt::LeftButton);
    EXPECT_EQ(ws->mode(), Mode::organize);
    EXPECT_TRUE(tabs->tab(Mode::organize)->isChecked());
    EXPECT_FALSE(tabs->tab(Mode::read)->isChecked());
    // The mode and the checked tab change with the click; only the capsule lags. This has to be
    // read before events are processed, or the slide could already be over.
    EXPECT_TRUE(tabs->sliding());
    // The geometry below only means something once the capsule is at rest, so a slide that never
    // ends stops the test here.
    ASSERT_TRUE(uitest::waitUntil([&] { return !tabs->sliding(); }, 1000));
    const QRectF target = QRectF(tabs->tab(Mode::organize)->geometry());
    EXPECT_NEAR(tabs->highlight().center().x(), target.center().x(), 1);
    EXPECT_NEAR(tabs->highlight().width(), target.width(), 1);

    // The selected tab stays selected when clicked again.
    QTest::mouseClick(tabs->tab(Mode::organize), Qt::LeftButton);
    EXPECT_EQ(ws->mode(), Mode::organize);
    // A plain checkable button would be switched off by the second click, leaving no tab selected.
    EXPECT_TRUE(tabs->tab(Mode::organize)->isChecked());
    // The capsule is already at its target, so no new slide may start.
    EXPECT_FALSE(tabs->sliding());
}

TEST_F(HeaderTest, LongNameIsShortenedInTheMiddleWithoutMovingTheTabs)
{
    auto shortWs = open("短.pdf", 1);
    // Six characters repeated 12 times plus a six-character ending make 78. The ending differs
    // from the repeated part, so the test can tell that the end of the name survives.
    const QString longName = QString("很长的文件名").repeated(12) + "结尾.pdf";
    auto longWs = open(longName, 1);
    // One width on each side of the compact threshold, since the room for the name differs between
    // the two layouts.
    for (int width : {1189, 1400}) {
        SCOPED_TRACE(width);
        // The short name gives the tab position to compare with, at the same width and in the same
        // layout.
        auto reference = header(*shortWs, width);
        auto h = header(*longWs, width);
        EXPECT_EQ(h->tabs()->geometry(), reference->tabs()->geometry());
        EXPECT_EQ(h->fileButton()->filename(), longName);
        const QString shown = h->fileButton()->shownName();
        EXPECT_LT(shown.size(), longName.size());
        // U+2026 is the single ellipsis character, not three full stops.
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith("很长")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("结尾.pdf")) << shown.toStdString();
        // The button stays inside its section, 10 points or more before the tabs.
        EXPECT_LE(h->fileButton()->geometry().right() + 1 + 5 + 10, h->leftSection()->width());
        // A name that fits must be shown whole in both layouts.
        EXPECT_EQ(reference->fileButton()->shownName(), "短.pdf");
    }
}

TEST_F(HeaderTest, AppearanceSearchAndDirtyFollowTheWorkspace)
{
    auto ws = open("外观.pdf", 2);
    auto h = header(*ws, 1300);
    // The expectations below start from the dark appearance and would all be reversed from the
    // light one.
    ASSERT_TRUE(ws->dark());
    // The tooltip and the symbol name the appearance a click leads to, not the current one.
    EXPECT_EQ(h->appearanceToggle()->toolTip(), "切换到浅色");
    EXPECT_EQ(h->appearanceToggle()->symbol(), "sun.max");
    QTest::mouseClick(h->appearanceToggle(), Qt::LeftButton);
    EXPECT_FALSE(ws->dark());
    // One click has to change both the workspace's setting and the appearance shared by the whole
    // application.
    EXPECT_FALSE(Appearance::shared().dark());
    EXPECT_EQ(h->appearanceToggle()->toolTip(), "切换到深色");
    EXPECT_EQ(h->appearanceToggle()->symbol(), "moon");

    EXPECT_EQ(h->searchToggle()->toolTip(), "搜索文档（⌘F）");
    QTest::mouseClick(h->searchToggle(), Qt::LeftButton);
    EXPECT_TRUE(ws->find().showFind());
    EXPECT_TRUE(h->searchToggle()->options().active);
    QTest::mouseClick(h->searchToggle(), Qt::LeftButton);
    EXPECT_FALSE(ws->find().showFind());
    EXPECT_FALSE(h->searchToggle()->options().active);

    EXPECT_FALSE(h->fileButton()->dirty());
    // Measured while the document is unchanged, as the base for the width after the edit.
    const int clean = h->fileButton()->sizeHint().width();
    edit(*ws);
    EXPECT_TRUE(h->fileButton()->dirty());
    // Being dirty adds 12 points to the button and nothing else: a clean width of 100 would become
    // 112.
    EXPECT_EQ(h->fileButton()->sizeHint().width(), clean + 5 + 7);

    QTest::mouseClick(h->sidebarToggle(), Qt::LeftButton);
    EXPECT_FALSE(ws->sidebar());
    EXPECT_EQ(h->openButton()->toolTip(), "打开 PDF（⌘O）");
}

// Pictures for a look by eye: an edited document in annotate mode, wide and compact, dark and
// light. Checked here only for the frame colour and for drawn content in each section.
TEST_F(HeaderTest, Pictures)
{
    auto ws = open("季度报告 终稿.pdf", 5);
    // Annotate mode shows both side toggles and the edit brings in undo and redo, so the pictures
    // contain as many controls as possible.
    ws->switchMode(Mode::annotate);
    edit(*ws);
    const QString folder = QStringLiteral(QUOR_BINARY_DIR "/ui-pictures");
    // mkpath() creates missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(folder);
    for (bool dark : {true, false}) {
        Appearance::shared().setDark(dark);
        for (int width : {1400, 1100}) {
            auto h = header(*ws, width);
            const QImage image = h->grab().toImage();
            ASSERT_FALSE(image.isNull());
            // Gives names such as header-dark-1400.png, one for each appearance and width.
            image.save(QStringLiteral("%1/header-%2-%3.png")
                           .arg(folder, dark ? "dark" : "light")
                           .arg(width));
            const QRgb frame = Theme::frame.resolve(dark).rgb();
            // The corner lies in the space kept free for the window's own controls, so only the
            // background is painted there.
            EXPECT_EQ(image.pixel(2, 2), frame);
            const auto drawn = [&](QRect area) {
                // Stops at the first pixel that differs from the frame colour. The bounds are
                // inclusive because bottom() and right() are the last row and column inside a
                // QRect.
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (image.pixel(x, y) != frame)
                            return true;
                return false;
            };
            // The first 88 points stay empty by design, so they are cut off and the check looks
            // only where controls belong.
            EXPECT_TRUE(drawn(h->leftSection()->geometry().adjusted(88, 0, 0, 0)));
            EXPECT_TRUE(drawn(h->tabs()->geometry()));
            EXPECT_TRUE(drawn(h->rightSection()->geometry()));
        }
        // The export menu as it opens, with this session's pages offered.
        auto h = header(*ws, 1400);
        ws->setTool(Tool::check);
        ws->place({100, 100});
        QTest::mouseClick(h->exportButton(), Qt::LeftButton);
        // The menu need not be on screen when the click returns, and grabbing it earlier could
        // miss its final layout.
        ASSERT_TRUE(uitest::waitUntil([&] { return h->exportMenu()->isVisible(); }, 1000));
        const QImage menu = h->exportMenu()->grab().toImage();
        menu.save(QStringLiteral("%1/export-menu-%2.png").arg(folder, dark ? "dark" : "light"));
        // The menu takes the appearance: a dark ground under the dark one, light otherwise.
        EXPECT_EQ(QColor(menu.pixel(menu.width() - 4, menu.height() / 2)).lightness() < 128, dark);
        h->exportMenu()->hide();
        // Takes back this round's mark, so the next appearance starts again from the edit alone.
        ws->undo();
    }
}

}  // namespace
}  // namespace quor
