// Placing notes, text, dates, check marks, signatures and boxes; marking up text; opening a
// note with the selection tool; the marks list's jump, edit and remove.
#include "workspace_fixture.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_page.h"
#include "engine/text_metrics.h"
#include "signing/ink_palette.h"

#include <QDate>
#include <QImage>

#include <cmath>

namespace quor::testing {
namespace {

// Each test gets a fresh three-page document whose first page is open and carries one extra known
// line of text, which the mark-up test later searches for. The expected numbers in these tests
// assume pages of 612 x 792 points with y growing upward.
class PlacingTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        std::vector<PageSpec> pages = plainPages(3);
        pages[0].lines.append("潮间带的生命");
        ws = open(makePdf("放置.pdf", pages));
    }

    // The annotations of the shown page.
    std::vector<std::shared_ptr<PDFAnnotation>> annotations() const
    {
        // The list is read anew from whichever page is shown, so after go() the same call returns
        // another page's annotations. Marks on the whole document have to be counted through the
        // session or marks() instead.
        return ws->current()->annotations();
    }

    std::unique_ptr<Workspace> ws;
};

// Compares the four numbers with a small tolerance, because placing halves and scales sizes and
// the results need not be bit-equal. A failure is reported at a line in here, so the calling line
// has to be found from the test's name and the values.
void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

// A note is a 20 x 20 box with its left edge at the click and its middle at the click's height,
// then pushed back onto the page. The click at (605, 400) would span x 605 to 625, so x becomes
// 612 - 20 = 592 while y is 400 - 10 = 390. The click at (100, 2) would start at y -8, which
// becomes 0.
TEST_F(PlacingTest, NotesStayInsideThePage)
{
    ws->switchMode(Mode::annotate);
    ws->setTool(Tool::note);
    ws->setPaletteIndex(1);
    // A quick selection is set beforehand so that the later check proves that placing a note
    // clears it.
    ws->setQuickSelection(ws->current()->selectionForRange(0, 1));
    // One answer is used up for each click, in order. The first has a trailing space, which must
    // be gone from the note's contents.
    desktop.textPromptAnswers = {QString::fromUtf8("右边 "), QString::fromUtf8("底边"),
                                 std::nullopt, QString::fromUtf8("   ")};

    ws->place({605, 400});
    ws->place({100, 2});
    ws->place({300, 300});  // cancelled
    ws->place({300, 300});  // blank
    // All four clicks ask, but only two leave a note: a cancelled prompt and a blank answer both
    // end without an annotation and, as checked below, without a message.
    ASSERT_EQ(desktop.textPrompts.size(), 4u);
    EXPECT_EQ(desktop.textPrompts[0].title, QString::fromUtf8("添加便签"));
    EXPECT_TRUE(desktop.textPrompts[0].initial.isEmpty());

    const auto notes = annotations();
    ASSERT_EQ(notes.size(), 2u);
    expectRect(notes[0]->bounds(), QRectF(592, 390, 20, 20));  // right edge on the page's
    expectRect(notes[1]->bounds(), QRectF(100, 0, 20, 20));    // bottom edge on the page's
    EXPECT_EQ(notes[0]->type(), "Text");
    EXPECT_EQ(notes[0]->contents(), QString::fromUtf8("右边"));
    EXPECT_EQ(notes[0]->iconType(), 0);
    EXPECT_EQ(notes[0]->color().rgb(), InkPalette::highlights()[1].color().rgb());
    EXPECT_EQ(notes[0]->userName(), "Quor");
    EXPECT_EQ(ws->activeMark(), notes[1]);
    EXPECT_EQ(ws->quickSelection(), std::nullopt);
    EXPECT_EQ(ws->message(), std::nullopt);
    EXPECT_TRUE(ws->session().hasNewMarks());
}

// The drawn mark is 16 pad units wide and 12 high, so text size 15 gives a scale of 0.9375 and a
// size of 15 x 11.25. The margin of 3 on each side makes the box 21 x 17.25. It starts at the
// click's x and is centred on its y, hence 100 - 8.625 = 91.375.
TEST_F(PlacingTest, CheckMarkIsAsWideAsTheTextSize)
{
    ws->setTool(Tool::check);
    ASSERT_EQ(ws->signing().textSize(), 15);
    ws->place({100, 100});
    const auto placed = annotations();
    ASSERT_EQ(placed.size(), 1u);
    const auto& check = placed[0];
    EXPECT_EQ(check->type(), "Ink");
    expectRect(check->bounds(), QRectF(100, 100 - 17.25 / 2, 21, 17.25));
    EXPECT_NEAR(check->borderWidth(), 1.65, 1e-6);
    EXPECT_EQ(check->color().rgb(), ws->signing().ink().rgb());

    // Scale 15 / 16; the pad's downward y becomes upward, with a 3-point margin.
    const auto paths = check->inkPaths();
    ASSERT_EQ(paths.size(), 1u);
    // Path points are relative to the box's lower left corner, not to the page. The three are (3,
    // 7.6875), (7.6875, 3) and (18, 14.25): a short stroke down, then a long one up.
    const std::vector<QPointF> expected{{3, 3 + 5 * 0.9375}, {3 + 5 * 0.9375, 3},
                                        {3 + 15, 3 + 12 * 0.9375}};
    ASSERT_EQ(paths[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(paths[0][i].x(), expected[i].x(), 1e-3) << i;
        EXPECT_NEAR(paths[0][i].y(), expected[i].y(), 1e-3) << i;
    }
}

// Without strokes, place() must add nothing, open the inspector and say where to sign. With
// strokes, the ink is scaled evenly so that its own extent, not the pad's, fills the chosen width.
TEST_F(PlacingTest, SignatureIsScaledToItsWidthAndNeedsStrokes)
{
    ws->switchMode(Mode::sign);
    ws->setTool(Tool::sign);
    // The inspector is closed first, otherwise finding it open after the click would prove
    // nothing.
    ws->setInspector(false);
    ws->place({50, 400});
    EXPECT_TRUE(annotations().empty());
    EXPECT_TRUE(ws->inspector());
    EXPECT_EQ(ws->message(), QString::fromUtf8("请先在右侧签名区写下签名"));

    // 200 x 50 pad units, a one-point stroke that is skipped, width 116 on 612 x 792.
    ws->signing().setStrokes({{QPointF(10, 20), QPointF(110, 70), QPointF(210, 45)},
                              {QPointF(60, 60)}});
    ASSERT_EQ(ws->signing().signatureWidth(), 116);
    ws->place({50, 400});
    const auto placed = annotations();
    ASSERT_EQ(placed.size(), 1u);
    // The scale is 116 / 200 = 0.58, so the ink is 116 x 29 and the margins of 3 make it 122 x 35,
    // centred on y 400.
    expectRect(placed[0]->bounds(), QRectF(50, 400 - 17.5, 122, 35));
    const auto paths = placed[0]->inkPaths();
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].size(), 3u);
    // The pad's y grows downward, so heights are measured from the lowest ink at pad y 70. The
    // first point, at pad y 20, lies 50 units above it and lands at 0.58 * 50 + 3 = 32; the last,
    // at 45, lands at 0.58 * 25 + 3 = 17.5.
    EXPECT_NEAR(paths[0][0].x(), 3, 1e-3);
    EXPECT_NEAR(paths[0][0].y(), 0.58 * 50 + 3, 1e-3);
    EXPECT_NEAR(paths[0][2].x(), 0.58 * 200 + 3, 1e-3);
    EXPECT_NEAR(paths[0][2].y(), 0.58 * 25 + 3, 1e-3);
    EXPECT_EQ(ws->activeMark(), placed[0]);

    // Ink with fewer than two points in all is refused.
    ws->drawInk({{QPointF(5, 5)}}, {50, 100}, 116);
    EXPECT_EQ(ws->message(), QString::fromUtf8("请先写下签名"));
    EXPECT_EQ(annotations().size(), 1u);
}

// In sign mode the text tool writes the draft without asking. The draft is trimmed at both ends
// while the space inside it stays, and the box is sized from the trimmed text.
TEST_F(PlacingTest, TextIsWrittenInTheDraftsFontSizeAndInk)
{
    ws->switchMode(Mode::sign);
    ASSERT_EQ(ws->tool(), Tool::text);
    ws->signing().setText(QString::fromUtf8("  张三 2024 \n"));
    ws->signing().setWritingColor(1);
    ws->place({80, 600});
    EXPECT_TRUE(desktop.textPrompts.empty());

    const auto placed = annotations();
    ASSERT_EQ(placed.size(), 1u);
    const auto& text = placed[0];
    const QString written = QString::fromUtf8("张三 2024");
    const double width = std::ceil(textAdvance(written, kWrittenFontName, 15)) + 10;
    EXPECT_EQ(text->type(), "FreeText");
    EXPECT_EQ(text->contents(), written);
    expectRect(text->bounds(), QRectF(80, 600 - 29 / 2.0, width, 29));  // ceil(15 * 1.65) + 4
    ASSERT_TRUE(text->font().has_value());
    EXPECT_EQ(text->font()->name, kWrittenFontName);
    EXPECT_EQ(text->font()->size, 15);
    EXPECT_EQ(text->fontColor().rgb(), InkPalette::inks()[1].color().rgb());
    EXPECT_DOUBLE_EQ(text->borderWidth(), 0);

    // The text is drawn on the page, inside its box.
    const double scale = 2;
    const QImage page = ws->current()->render(scale);
    ASSERT_FALSE(page.isNull());
    const QRectF box = text->bounds();
    // The image's y grows downward from the page's top. QRectF::bottom() is y plus height, which
    // is the upper edge in page coordinates: 585.5 + 29 = 614.5, so the first pixel row is (792 -
    // 614.5) * 2 = 355.
    const QRect pixels(int(box.left() * scale), int((792 - box.bottom()) * scale),
                       int(box.width() * scale), int(box.height() * scale));
    const QImage area = page.copy(pixels);
    int ink = 0;
    // Counts dark pixels inside the box. The low threshold only shows that something was drawn
    // there, without tying the test to exact glyph shapes or smoothing.
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            ink += qGray(area.pixel(x, y)) < 160;
    EXPECT_GT(ink, 60) << "the written text is visible";
}

// The draft is used only when the mode is sign and the draft is not blank; if either fails, the
// user is asked. The three clicks cover a blank draft, a filled draft in another mode, and a
// cancelled prompt.
TEST_F(PlacingTest, TextAsksWhenThereIsNoDraftTextOrOutsideSignMode)
{
    desktop.textPromptAnswers = {QString::fromUtf8("问到的"), QString::fromUtf8("又问到的"),
                                 std::nullopt};
    ws->switchMode(Mode::sign);
    ws->signing().setText("   ");
    ws->place({80, 600});  // blank draft: asks

    ws->switchMode(Mode::annotate);
    ws->setTool(Tool::text);
    ws->signing().setText(QString::fromUtf8("草稿"));
    ws->place({80, 500});  // other mode: asks although the draft holds text
    ws->place({80, 400});  // cancelled: nothing

    ASSERT_EQ(desktop.textPrompts.size(), 3u);
    for (const auto& prompt : desktop.textPrompts)
        EXPECT_EQ(prompt.title, QString::fromUtf8("添加文字"));
    const auto placed = annotations();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->contents(), QString::fromUtf8("问到的"));
    EXPECT_EQ(placed[1]->contents(), QString::fromUtf8("又问到的"));
}

TEST_F(PlacingTest, DatesAndTextThatDoesNotFit)
{
    ws->setTool(Tool::date);
    ws->place({60, 700});
    ASSERT_EQ(annotations().size(), 1u);
    EXPECT_EQ(annotations()[0]->contents(),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    // The line is 55 full-width characters, about 825 points at size 15, so it cannot fit a
    // 612-point page wherever it starts. It must be refused whole, leaving the date as the only
    // annotation.
    ws->write(QString::fromUtf8("这一行文字写得太长了，").repeated(5), {10, 300});
    EXPECT_EQ(ws->message(), QString::fromUtf8("文字过长，请分段添加"));
    EXPECT_EQ(annotations().size(), 1u);
}

// The size is judged after clipping: the third box is 30 x 30 as dragged but has one point of
// width left on the page, so it is refused like the 3-point one. Only the second, cut to 612 - 600
// by 792 - 780, remains.
TEST_F(PlacingTest, BoxesAreClippedToThePageAndTinyOnesRefused)
{
    ws->setPaletteIndex(3);
    ws->box(QRectF(10, 10, 3, 200));
    ws->box(QRectF(600, 780, 40, 40));  // 12 x 12 of it lies on the page
    ws->box(QRectF(611, 100, 30, 30));  // 1 point on the page
    ASSERT_EQ(annotations().size(), 1u);
    EXPECT_EQ(ws->message(), QString::fromUtf8("请按住鼠标拖出矩形"));
    const auto square = annotations()[0];
    EXPECT_EQ(square->type(), "Square");
    expectRect(square->bounds(), QRectF(600, 780, 12, 12));
    EXPECT_EQ(square->color().rgb(), InkPalette::highlights()[3].color().rgb());
    EXPECT_DOUBLE_EQ(square->borderWidth(), 2);

    // Negative width and height are turned round before use: x 300 - 100 = 200 and y 300 - 50 =
    // 250, giving a box of 100 x 50.
    ws->box(QRectF(300, 300, -100, -50));  // dragged up and to the left
    ASSERT_EQ(annotations().size(), 2u);
    expectRect(annotations()[1]->bounds(), QRectF(200, 250, 100, 50));
}

TEST_F(PlacingTest, MarkingUpSelectedText)
{
    ws->switchMode(Mode::annotate);
    ws->setTool(Tool::underline);
    const auto page = ws->current();
    const QString text = page->string();
    // The line is not assumed to come first in the page's text. indexOf gives -1 if it is absent,
    // and the assertion stops the test before that is used as a start. The 6 below is the line's
    // length in characters.
    const int start = int(text.indexOf(QString::fromUtf8("潮间带的生命")));
    ASSERT_GE(start, 0);
    const auto selection = page->selectionForRange(start, 6);
    ASSERT_TRUE(selection.has_value());

    ws->markupText(std::nullopt);
    EXPECT_EQ(ws->message(),
              QString::fromUtf8("未选中文字。请在有文字的区域拖动，扫描件可用方框标记。"));
    // The message is cleared so that the next check sees a new one. An empty selection object must
    // be treated like no selection at all.
    ws->setMessage(std::nullopt);
    ws->markupText(PDFSelection());
    EXPECT_TRUE(ws->message().has_value());
    EXPECT_TRUE(annotations().empty());

    ws->markupText(selection);
    ASSERT_EQ(annotations().size(), 1u);
    EXPECT_EQ(annotations()[0]->type(), "Underline");
    EXPECT_EQ(annotations()[0]->contents(), QString::fromUtf8("潮间带的生命"));

    // The current tool is still underline, so getting a highlight shows that markSelection follows
    // its argument and not the current tool.
    ws->markSelection(*selection, Tool::highlight);  // the quick actions name the tool
    ASSERT_EQ(annotations().size(), 2u);
    EXPECT_EQ(annotations()[1]->type(), "Highlight");
    EXPECT_EQ(ws->activeMark(), annotations()[1]);

    // A selection on another page than the shown one: nothing, and nothing said.
    ws->setMessage(std::nullopt);
    ws->go(1);
    ws->markupText(selection);
    // This reads the second page, which has no marks. The session's count of 2 below shows that
    // the first page's marks are intact and that nothing was added elsewhere.
    EXPECT_TRUE(annotations().empty());
    EXPECT_EQ(ws->message(), std::nullopt);
    EXPECT_EQ(ws->session().marks().size(), 2u);
}

// beginSelection returns whether a text drag may start. Only a note under the selection tool takes
// the click for itself; in the other cases the click just drops the active mark and the quick
// selection.
TEST_F(PlacingTest, ClickingANoteWithTheSelectionToolOpensIt)
{
    ws->switchMode(Mode::annotate);
    ws->go(1);
    ws->setTool(Tool::note);
    desktop.textPromptAnswers = {QString::fromUtf8("看这里")};
    ws->place({300, 500});
    const auto note = annotations().at(0);
    ws->setTool(Tool::highlight);
    const auto line = ws->current()->selectionForRange(0, 3);
    ASSERT_TRUE(line.has_value());
    ws->markupText(line);
    const auto highlight = annotations().at(1);

    ws->switchMode(Mode::read);
    ws->setInspector(false);
    ws->setActiveMark(highlight);
    ws->setQuickSelection(line);

    // A click inside the highlight: a text selection may start.
    EXPECT_TRUE(ws->beginSelection(highlight->bounds().center()));
    EXPECT_EQ(ws->mode(), Mode::read);
    EXPECT_EQ(ws->activeMark(), nullptr);
    EXPECT_EQ(ws->quickSelection(), std::nullopt);

    // With another tool a note is not opened either.
    ws->setTool(Tool::box);
    EXPECT_TRUE(ws->beginSelection(note->bounds().center()));
    EXPECT_EQ(ws->activeMark(), nullptr);

    ws->setTool(Tool::textSelect);
    // False means that the click opened the note, so no drag follows. The view centres on the
    // note: its box is y 490 to 510, whose middle 500 gives a pan of 500 / 792.
    EXPECT_FALSE(ws->beginSelection(note->bounds().center()));
    EXPECT_EQ(ws->mode(), Mode::annotate);
    EXPECT_TRUE(ws->inspector());
    EXPECT_EQ(ws->activeMark(), note);
    EXPECT_EQ(ws->pageIndex(), 1);
    EXPECT_NEAR(ws->pan().y(), 500.0 / 792, 1e-9);
}

TEST_F(PlacingTest, MarksListJumpsEditsAndRemoves)
{
    ws->go(2);
    ws->setTool(Tool::note);
    desktop.textPromptAnswers = {QString::fromUtf8("原来的")};
    ws->place({100, 100});
    ws->write(QString::fromUtf8("短"), {500, 600});
    ASSERT_EQ(ws->marks().size(), 2u);
    // Marks on a page are listed from top to bottom, not in the order of placing: the text at y
    // 600 precedes the note at y 100, though the note was added first.
    const Mark text = ws->marks()[0];  // higher on the page
    const Mark note = ws->marks()[1];
    ASSERT_EQ(text.tool(), Tool::text);
    ASSERT_EQ(note.tool(), Tool::note);

    ws->go(0);
    // The first page is shown before this, so the jump has to change the page as well. The note's
    // box is x 100 to 120, and its middle 110 gives the pan 110 / 612.
    ws->jump(note);
    EXPECT_EQ(ws->pageIndex(), 2);
    EXPECT_EQ(ws->activeMark(), note.annotation);
    EXPECT_NEAR(ws->pan().x(), 110.0 / 612, 1e-9);

    desktop.textPromptAnswers = {QString::fromUtf8("  改过的 "), std::nullopt,
                                 QString::fromUtf8("加长很多很多的文字").repeated(8)};
    // The Mark taken earlier still points to the live annotation, so the new, trimmed contents can
    // be read through it. Editing also clears the active mark that the jump had set.
    ws->editText(note);
    EXPECT_EQ(note.annotation->contents(), QString::fromUtf8("改过的"));
    EXPECT_EQ(ws->activeMark(), nullptr);
    ws->editText(text);  // cancelled
    EXPECT_EQ(text.annotation->contents(), QString::fromUtf8("短"));
    // The refused text must leave the old contents in place, so the length has to be checked
    // before anything is written.
    ws->editText(text);  // too long for the page
    EXPECT_EQ(ws->message(), QString::fromUtf8("文字过长，请分段添加"));
    EXPECT_EQ(text.annotation->contents(), QString::fromUtf8("短"));
    // The first prompt came from placing the note, so the three edits are prompts 1 to 3. Each
    // edit is offered the text as it stands.
    ASSERT_EQ(desktop.textPrompts.size(), 4u);
    EXPECT_EQ(desktop.textPrompts[1].title, QString::fromUtf8("编辑便签"));
    EXPECT_EQ(desktop.textPrompts[1].initial, QString::fromUtf8("原来的"));
    EXPECT_EQ(desktop.textPrompts[2].title, QString::fromUtf8("编辑文字"));
    EXPECT_EQ(desktop.textPrompts[2].initial, QString::fromUtf8("短"));

    ws->setActiveMark(note.annotation);
    // The note is made active first to show that removal does not leave activeMark() pointing at a
    // mark that is gone. Undo then brings it back to the list.
    ws->remove(note);
    EXPECT_EQ(ws->marks().size(), 1u);
    EXPECT_EQ(ws->activeMark(), nullptr);
    ws->undo();
    EXPECT_EQ(ws->marks().size(), 2u);
}

}  // namespace
}  // namespace quor::testing
