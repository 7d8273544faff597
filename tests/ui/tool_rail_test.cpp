// The tool rail: the tools of each mode in order with their separators and size, choosing a
// tool (the quick selection dropped, the right column opened in sign mode only), the tinted
// highlighter, and the colour popover writing the mark colour or, with the text tool, the
// writing colour.
#include "engine/pdf_page.h"
#include "signing/ink_palette.h"
#include "support/scripted_desktop.h"
#include "ui/line.h"
#include "ui/swatch_popover.h"
#include "ui/swatches.h"
#include "ui/tool_rail.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace quor {
namespace {

// Runs the deletions that views postponed to a later turn of the event loop.
void settle()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ToolRailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorkspaceResources::setDirectory(QUOR_RESOURCES_DIR);
        s = std::make_unique<Workspace>(desktop);
        s->switchMode(Mode::annotate);
        rail = std::make_unique<ToolRail>(*s);
        rail->resize(rail->sizeHint());
        rail->show();
    }
    void TearDown() override
    {
        rail.reset();
        s.reset();
        WorkspaceResources::setDirectory({});
    }

    QAbstractButton* button(Tool tool) const
    {
        const QList<Tool> tools = ToolRail::tools(s->mode() == Mode::annotate);
        const qsizetype at = tools.indexOf(tool);
        return at < 0 ? nullptr : rail->toolButtons().value(at);
    }

    ScriptedDesktop desktop;
    std::unique_ptr<Workspace> s;
    std::unique_ptr<ToolRail> rail;
};

TEST_F(ToolRailTest, ToolsOfEachModeInOrder)
{
    struct Case {
        Mode mode;
        QList<Tool> tools;
        int lines;
        bool dot;
        QSize size;
    } cases[] = {
        // 9 + six 36-point buttons, two separators (7 and 9 high), the 33-point dot, 8 gaps
        // of 6, + 9; 6 + 36 + 6 wide.
        {Mode::annotate,
         {Tool::textSelect, Tool::highlight, Tool::underline, Tool::note, Tool::box, Tool::text},
         2, true, QSize(48, 9 + 6 * 36 + 7 + 9 + 33 + 8 * 6 + 9)},
        {Mode::sign, {Tool::text, Tool::date, Tool::check, Tool::sign}, 0, false,
         QSize(48, 9 + 4 * 36 + 3 * 6 + 9)},
    };
    for (const Case& c : cases) {
        s->switchMode(c.mode);
        settle();  // replaced buttons are deleted later
        EXPECT_EQ(ToolRail::tools(c.mode == Mode::annotate), c.tools);
        ASSERT_EQ(rail->toolButtons().size(), c.tools.size());
        for (qsizetype i = 0; i < c.tools.size(); ++i) {
            QAbstractButton* b = rail->toolButtons()[i];
            EXPECT_EQ(b->size(), QSize(36, 36));
            EXPECT_EQ(b->accessibleName(), title(c.tools[i]));
            EXPECT_EQ(b->toolTip(), title(c.tools[i]) + " · " + hint(c.tools[i]));
        }
        EXPECT_EQ(rail->findChildren<Line*>().size(), c.lines);
        EXPECT_EQ(rail->colorButton() != nullptr, c.dot);
        EXPECT_EQ(rail->sizeHint(), c.size);
    }
    EXPECT_EQ(ToolRail::tooltip(Tool::box), "方框 · 在页面上拖出一个矩形");

    // The separator sits right after the selection tool.
    s->switchMode(Mode::annotate);
    settle();
    rail->resize(rail->sizeHint());
    const QList<Line*> lines = rail->findChildren<Line*>();
    ASSERT_EQ(lines.size(), 2);
    const int firstLine = std::min(lines[0]->y(), lines[1]->y());
    EXPECT_GT(firstLine, button(Tool::textSelect)->geometry().bottom());
    EXPECT_LT(firstLine, button(Tool::highlight)->y());
    EXPECT_EQ(lines[0]->width(), 23);
}

TEST_F(ToolRailTest, ChoosingAToolDropsTheSelectionAndOpensTheColumnInSignMode)
{
    const auto page = s->current();
    s->selectText(page->selectionForRect(page->boundsForBox(PDFBox::Crop)));
    ASSERT_TRUE(s->quickSelection());
    s->setInspector(false);

    QTest::mouseClick(button(Tool::underline), Qt::LeftButton);
    EXPECT_EQ(s->tool(), Tool::underline);
    EXPECT_FALSE(s->quickSelection());
    EXPECT_FALSE(s->inspector());  // annotate mode leaves the column alone

    s->switchMode(Mode::sign);
    QApplication::processEvents();
    QTest::mouseClick(button(Tool::check), Qt::LeftButton);
    EXPECT_EQ(s->tool(), Tool::check);
    EXPECT_TRUE(s->inspector());
}

// The number of pixels of the picture within a small distance of the colour.
int pixelsNear(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 24)
                ++n;
        }
    return n;
}

TEST_F(ToolRailTest, HighlighterTakesTheMarkColourOnlyWhileInUse)
{
    ASSERT_EQ(s->tool(), Tool::highlight);  // annotate mode starts with the highlighter
    s->setTool(Tool::textSelect);
    s->setPaletteIndex(1);
    const QColor green = InkPalette::highlights()[1].color();
    EXPECT_EQ(pixelsNear(button(Tool::highlight)->grab().toImage(), green), 0);
    s->setTool(Tool::highlight);
    EXPECT_GT(pixelsNear(button(Tool::highlight)->grab().toImage(), green), 10);
    s->setTool(Tool::box);
    EXPECT_EQ(pixelsNear(button(Tool::highlight)->grab().toImage(), green), 0);
}

TEST_F(ToolRailTest, SwatchesWriteTheMarkColourOrTheWritingColour)
{
    s->setTool(Tool::highlight);
    QAbstractButton* dot = rail->colorButton();
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->toolTip(), "选择颜色");
    EXPECT_EQ(dot->size(), QSize(36, 33));
    QTest::mouseClick(dot, Qt::LeftButton);
    ASSERT_TRUE(rail->choosing());
    SwatchPopover* popover = rail->popover();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->swatches()->options(), InkPalette::highlights());
    EXPECT_EQ(popover->swatches()->choice(), 0);
    EXPECT_GT(popover->x(), dot->mapToGlobal(QPoint(dot->width(), 0)).x());

    // A pick writes at once and leaves the popover open.
    QTest::mouseClick(popover->swatches(), Qt::LeftButton, {},
                      popover->swatches()->cellRect(3).center());
    EXPECT_EQ(s->paletteIndex(), 3);
    EXPECT_EQ(s->markColor(), InkPalette::highlights()[3].color());
    EXPECT_TRUE(rail->choosing());
    EXPECT_EQ(popover->swatches()->choice(), 3);
    const QImage dotPicture = dot->grab().toImage();
    EXPECT_GT(pixelsNear(dotPicture, InkPalette::highlights()[3].color()), 50);

    // With the text tool the same popover offers the inks and writes the writing colour.
    s->setTool(Tool::text);
    EXPECT_EQ(popover->swatches()->options(), InkPalette::inks());
    QTest::mouseClick(popover->swatches(), Qt::LeftButton, {},
                      popover->swatches()->cellRect(2).center());
    EXPECT_EQ(s->signing().writingColor(), 2);
    EXPECT_EQ(s->paletteIndex(), 3);
    EXPECT_GT(pixelsNear(dot->grab().toImage(), InkPalette::inks()[2].color()), 50);

    // The dot closes it again; leaving annotate mode closes it too.
    QTest::mouseClick(dot, Qt::LeftButton);
    EXPECT_FALSE(rail->choosing());
    QTest::mouseClick(dot, Qt::LeftButton);
    EXPECT_TRUE(rail->choosing());
    s->switchMode(Mode::sign);
    EXPECT_FALSE(rail->choosing());
    EXPECT_FALSE(rail->colorButton());
}

}  // namespace
}  // namespace quor
