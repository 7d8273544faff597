// The review export sheet: the pages annotated in this session with their counts, the list's
// height, unticked pages left out of the copy, an undo while the sheet is open, and a
// cancelled save panel keeping the ticks.
#include "ui_fixture.h"

#include "engine/pdf_document.h"
#include "ui/review_export.h"
#include "ui/review_row.h"

#include <QScrollArea>
#include <QTest>

namespace quor {
namespace {

class ReviewExportTest : public uitest::WidgetTest {
protected:
    // Puts a check mark on each of the pages, in annotate mode.
    static void check(Workspace& ws, std::initializer_list<int> pages)
    {
        ws.switchMode(Mode::annotate);
        ws.setTool(Tool::check);
        for (int index : pages) {
            ws.go(index);
            ws.place({100, 100 + 20.0 * index});
        }
    }
    void note(Workspace& ws, int index)
    {
        ws.switchMode(Mode::annotate);
        ws.setTool(Tool::note);
        ws.go(index);
        desktop.textPromptAnswers.push_back(QStringLiteral("看这里"));
        ws.place({200, 300});
    }
};

TEST_F(ReviewExportTest, ListsTheAnnotatedPagesWithTheirCounts)
{
    // Page 2 carries three annotations from an earlier session.
    auto first = open("draft.pdf", 4);
    check(*first, {1, 1, 1});
    desktop.savePanelAnswers = {path("reviewed.pdf")};
    ASSERT_TRUE(first->savePanel());
    Workspace ws(desktop, Workspace::read(path("reviewed.pdf")), path("reviewed.pdf"));

    {
        ReviewExport empty(ws);
        EXPECT_TRUE(empty.rows().empty());
        EXPECT_EQ(empty.list()->height(), 110);
        EXPECT_EQ(empty.countLabel()->text(), "已选 0 页");
        EXPECT_FALSE(empty.exportButton()->isEnabled());
    }

    note(ws, 1);
    note(ws, 1);
    check(ws, {3});
    ReviewExport sheet(ws);
    ASSERT_EQ(sheet.rows().size(), 2u);
    const ReviewPage& second = sheet.rows()[0]->page();
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(second.added, 2);
    EXPECT_EQ(second.existing, 3);
    EXPECT_EQ(second.notes, 2);
    EXPECT_EQ(second.ink, 3);  // check marks are ink; older ones count too
    EXPECT_EQ(sheet.rows()[1]->page().index, 3);
    EXPECT_EQ(sheet.list()->height(), 2 * 98 + 12);
    EXPECT_EQ(sheet.countLabel()->text(), "已选 2 页");
    EXPECT_EQ(sheet.width(), 515);

    // Five pages show three rows and scroll.
    auto five = open("five.pdf", 5);
    check(*five, {0, 1, 2, 3, 4});
    ReviewExport many(*five);
    EXPECT_EQ(many.rows().size(), 5u);
    EXPECT_EQ(many.list()->height(), 306);
}

TEST_F(ReviewExportTest, UntickedPagesAreLeftOutOfTheCopy)
{
    auto ws = open("report.pdf", 5);
    check(*ws, {0, 2, 4});
    ReviewExport sheet(*ws);
    sheet.open();
    ASSERT_EQ(sheet.rows().size(), 3u);

    // Unticking everything disables the export; ticking one enables it again.
    for (ReviewRow* row : sheet.rows())
        QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_TRUE(sheet.selection().empty());
    EXPECT_FALSE(sheet.exportButton()->isEnabled());
    QTest::mouseClick(sheet.rows()[0], Qt::LeftButton);
    QTest::mouseClick(sheet.rows()[2], Qt::LeftButton);
    EXPECT_EQ(sheet.selection(), (std::set<int>{0, 4}));
    EXPECT_EQ(sheet.countLabel()->text(), "已选 2 页");

    // A cancelled save panel keeps the sheet and its ticks.
    desktop.savePanelAnswers = {std::nullopt, path("review.pdf")};
    QTest::mouseClick(sheet.exportButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.selection(), (std::set<int>{0, 4}));

    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(desktop.savePanels.back().suggestedName, "report - 本次批注.pdf");
    EXPECT_EQ(Workspace::read(path("review.pdf"))->pageCount(), 2);
}

TEST_F(ReviewExportTest, FollowsTheSessionWhileOpen)
{
    auto ws = open("report.pdf", 4);
    check(*ws, {1, 3});
    ReviewExport sheet(*ws);
    QTest::mouseClick(sheet.rows()[1], Qt::LeftButton);  // untick page 4
    EXPECT_EQ(sheet.selection(), std::set<int>{1});

    // Undoing page 4's mark removes its row; the exclusion goes with it.
    ws->undo();
    ASSERT_EQ(sheet.rows().size(), 1u);
    EXPECT_EQ(sheet.rows()[0]->page().index, 1);
    EXPECT_TRUE(sheet.rows()[0]->isChecked());
    // Redoing brings it back, still unticked (remembered by page id).
    ws->redo();
    ASSERT_EQ(sheet.rows().size(), 2u);
    EXPECT_FALSE(sheet.rows()[1]->isChecked());
    EXPECT_EQ(sheet.selection(), std::set<int>{1});
}

}  // namespace
}  // namespace quor
