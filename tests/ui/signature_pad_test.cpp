// The signature pad and the fill-and-sign panel: strokes recorded in pad space from mouse and
// pen input at any widget width (held inside the border band), a click giving a two-point
// stroke, a cancelled gesture committing nothing; the panel appending each stroke and then
// selecting the signature tool, clearing, its captions and the rows each tool shows, the
// stepper's limits and the text field writing the draft.
#include "signing/ink_palette.h"
#include "signing/signing_draft.h"
#include "ui/fill_sign_panel.h"
#include "ui/signature_pad.h"
#include "ui/stepper.h"
#include "ui/swatches.h"
#include "ui/theme_label.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QSlider>
#include <QTabletEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace quor {
namespace {

// With no moves, a release at the press point makes a plain click.
struct Drag {
    QList<QPoint> moves;
    QPoint release;
};

// Presses at from, moves through the points and releases; answers the committed strokes.
Strokes drawOn(SignaturePad& pad, QPoint from, const Drag& drag)
{
    Strokes committed;
    // The handler writes to a local by reference, so it is disconnected before the function
    // returns; otherwise a later stroke on the same pad would write to a list that no longer
    // exists. The pad is also the receiver, which lets the disconnect below find the connection.
    QObject::connect(&pad, &SignaturePad::committed, &pad,
                     [&](const Stroke& stroke) { committed.append(stroke); });
    QTest::mousePress(&pad, Qt::LeftButton, {}, from);
    for (const QPoint& p : drag.moves)
        QTest::mouseMove(&pad, p);
    QTest::mouseRelease(&pad, Qt::LeftButton, {}, drag.release);
    QObject::disconnect(&pad, &SignaturePad::committed, &pad, nullptr);
    return committed;
}

TEST(SignaturePad, StrokesInPadSpaceFromMouseEvents)
{
    // Pad space is 244 wide and 110 high, and only x is scaled: at a width of 488, x = 100 becomes
    // 50 and y = 60 stays. Points are held between 1 and 243 across and 1 and 109 down, so (300,
    // 140) becomes (243, 109). A release at the last moved point adds nothing, but a click without
    // moves repeats its point, so a stroke has at least two.
    struct Case {
        const char* name;
        int width;
        QPoint press;
        Drag drag;
        Stroke expected;
    } cases[] = {
        {"pad as wide as its space", 244, {10, 20}, {{{30, 40}, {50, 60}}, {50, 60}},
         {{10, 20}, {30, 40}, {50, 60}}},
        {"release away from the last move", 244, {10, 20}, {{{30, 40}}, {60, 70}},
         {{10, 20}, {30, 40}, {60, 70}}},
        {"twice as wide: x halves, y stays", 488, {20, 20}, {{{100, 60}}, {120, 70}},
         {{10, 20}, {50, 60}, {60, 70}}},
        {"a click without moving", 244, {40, 50}, {{}, {40, 50}}, {{40, 50}, {40, 50}}},
        {"leaving the pad keeps recording at the border band", 244, {200, 100},
         {{{300, 140}, {-20, -9}}, {-20, -9}}, {{200, 100}, {243, 109}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SignaturePad pad;
        pad.resize(c.width, SignaturePad::kHeight);
        pad.show();
        const Strokes strokes = drawOn(pad, c.press, c.drag);
        // One gesture gives exactly one stroke, and the first one is read next.
        ASSERT_EQ(strokes.size(), 1) << c.name;
        EXPECT_EQ(strokes[0], c.expected) << c.name;
        // Committing hands the stroke over and empties the draft, so the next gesture starts
        // afresh.
        EXPECT_TRUE(pad.draft().isEmpty()) << c.name;
        EXPECT_FALSE(pad.dragging()) << c.name;
    }

    // The conversion itself, including a pad squeezed to nothing.
    SignaturePad pad;
    // At half the width x doubles: 61 becomes 122. The clamp comes after the scaling, so 500 ends
    // at 243.
    pad.resize(122, SignaturePad::kHeight);
    EXPECT_EQ(pad.padPoint({61, 55}), QPointF(122, 55));
    EXPECT_EQ(pad.padPoint({500, 500}), QPointF(243, 109));
    // One pixel is enough to scale by: 0.5 of a width of 1 is the middle of pad space, 122.
    pad.resize(1, SignaturePad::kHeight);
    EXPECT_EQ(pad.padPoint({0.5, 10}), QPointF(122, 10));
    EXPECT_EQ(pad.height(), 110);
}

TEST(SignaturePad, PenStrokesAndCancelledGestures)
{
    SignaturePad pad;
    // Twice the width of pad space, so the pen's x values halve: 40, 80 and 100 become 20, 40 and
    // 50.
    pad.resize(488, SignaturePad::kHeight);
    pad.show();
    QSignalSpy committed(&pad, &SignaturePad::committed);

    // Sends a pen event straight to the pad and tells whether it was accepted. The button is the
    // one that changed and the buttons are those still held, so a move has no button and a release
    // holds none.
    const auto pen = [&](QEvent::Type type, QPointF at, Qt::MouseButton button,
                         Qt::MouseButtons buttons) {
        QTabletEvent event(type, QPointingDevice::primaryPointingDevice(), at,
                           pad.mapToGlobal(at), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, button,
                           buttons);
        QApplication::sendEvent(&pad, &event);
        return event.isAccepted();
    };
    // The press must be accepted, because Qt turns a tablet event that nobody accepts into a mouse
    // event.
    EXPECT_TRUE(pen(QEvent::TabletPress, {40, 10}, Qt::LeftButton, Qt::LeftButton));
    pen(QEvent::TabletMove, {80, 30}, Qt::NoButton, Qt::LeftButton);
    pen(QEvent::TabletRelease, {100, 50}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(committed.size(), 1);
    EXPECT_EQ(committed[0][0].value<Stroke>(), (Stroke{{20, 10}, {40, 30}, {50, 50}}));

    // A gesture cut off by hiding the pad commits nothing and leaves no stroke in progress.
    QTest::mousePress(&pad, Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(&pad, {60, 40});
    // The press and one move. Checking this first shows that there was a stroke for hide() to
    // discard.
    EXPECT_EQ(pad.draft().size(), 2);
    pad.hide();
    EXPECT_TRUE(pad.draft().isEmpty());
    EXPECT_FALSE(pad.dragging());
    pad.show();
    // The release arrives after the gesture was cancelled and must not finish it. The count stays
    // at 1, which is the pen's stroke.
    QTest::mouseRelease(&pad, Qt::LeftButton, {}, {60, 40});
    EXPECT_EQ(committed.size(), 1);
}

// The draft and the counter are declared before the panel, since the panel is built on a reference
// to the draft and its callback writes the counter. Reverse destruction then removes the panel
// first.
class FillToolsTest : public ::testing::Test {
protected:
    SigningDraft draft;
    // Counts how often the panel asks for the signature tool. The callback does nothing else, so
    // the tool does not change by itself in these tests.
    int signs = 0;
    FillTools panel{draft, Tool::text, [this] { ++signs; }};

    void SetUp() override
    {
        panel.resize(258, 600);
        panel.show();
    }
};

TEST_F(FillToolsTest, FinishedStrokeIsAppendedThenSelectsTheSignatureTool)
{
    EXPECT_FALSE(panel.clearButton()->isEnabled());
    EXPECT_EQ(panel.caption()->text(), "用鼠标或触控板在框内书写。");

    SignaturePad& pad = *panel.pad();
    // The drag below reaches x = 90 in widget coordinates, so the pad has to be wide enough to
    // hold it.
    ASSERT_GT(pad.width(), 100);
    // A click is a stroke of two equal points. It travels from the pad into the draft, and the pad
    // then shows the draft's strokes.
    QTest::mouseClick(&pad, Qt::LeftButton, {}, {30, 30});
    ASSERT_EQ(draft.strokes().size(), 1);
    EXPECT_EQ(draft.strokes()[0].size(), 2);
    EXPECT_EQ(signs, 1);
    EXPECT_EQ(pad.strokes(), draft.strokes());
    EXPECT_TRUE(panel.clearButton()->isEnabled());
    EXPECT_EQ(panel.caption()->text(), "切换到签名工具即可放置。");
    // The caption depends on the strokes and on the tool. With a stroke present it first suggests
    // switching to the signature tool; once that tool is set it explains how to place the
    // signature.
    panel.setTool(Tool::sign);
    EXPECT_EQ(panel.caption()->text(), "点按页面放置签名，笔迹仅保留在本次文档中。");

    drawOn(pad, {10, 10}, {{{60, 50}}, {90, 60}});
    EXPECT_EQ(draft.strokes().size(), 2);
    EXPECT_EQ(signs, 2);

    // Clearing removes every stroke at once and keeps the text.
    draft.setText("张三");
    QTest::mouseClick(panel.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(draft.strokes().isEmpty());
    EXPECT_TRUE(pad.strokes().isEmpty());
    EXPECT_EQ(draft.text(), "张三");
    EXPECT_FALSE(panel.clearButton()->isEnabled());
    EXPECT_EQ(panel.caption()->text(), "用鼠标或触控板在框内书写。");
}

TEST_F(FillToolsTest, RowsFollowTheTool)
{
    struct Case {
        Tool tool;
        bool textField, date, width, size;
    } cases[] = {
        {Tool::text, true, false, false, true},
        {Tool::date, false, true, false, true},
        {Tool::check, false, false, false, true},
        {Tool::sign, false, false, true, false},
    };
    // One panel goes through all the tools, so a row shown for one must be hidden again for the
    // next. The size row, for instance, is there for three tools and has to disappear for the
    // signature.
    for (const Case& c : cases) {
        panel.setTool(c.tool);
        EXPECT_EQ(panel.textEntry()->isVisible(), c.textField) << title(c.tool).toStdString();
        EXPECT_EQ(panel.dateLabel()->isVisible(), c.date) << title(c.tool).toStdString();
        EXPECT_EQ(panel.widthRow()->isVisible(), c.width) << title(c.tool).toStdString();
        EXPECT_EQ(panel.sizeRow()->isVisible(), c.size) << title(c.tool).toStdString();
    }
    EXPECT_EQ(panel.widthValue()->text(), "116 pt");
    EXPECT_EQ(panel.sizeValue()->text(), "15 pt");
    EXPECT_EQ(panel.textField()->placeholderText(), "输入要填写的文字");
    // The day text follows the default locale, which is global, so it is put back to C afterwards
    // for the tests that run later. Month and day carry no leading zero.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(FillTools::dayText(QDate(2025, 3, 7)), "2025年3月7日");
    QLocale::setDefault(QLocale::c());
}

TEST_F(FillToolsTest, ControlsWriteTheDraft)
{
    // Typing writes the text on every keystroke; the draft shows in the field.
    QTest::keyClicks(panel.textField(), "abc");
    EXPECT_EQ(draft.text(), "abc");
    draft.setText("李四");
    EXPECT_EQ(panel.textField()->text(), "李四");

    // The stepper stops at 8 and 48.
    Stepper& stepper = *panel.sizeStepper();
    EXPECT_EQ(stepper.accessibleName(), "字号");
    // One step from 9 reaches the lower limit, where the button must switch itself off.
    draft.setTextSize(9);
    QTest::mouseClick(stepper.downButton(), Qt::LeftButton);
    EXPECT_EQ(draft.textSize(), 8);
    EXPECT_FALSE(stepper.downButton()->isEnabled());
    EXPECT_EQ(panel.sizeValue()->text(), "8 pt");
    draft.setTextSize(48);
    EXPECT_FALSE(stepper.upButton()->isEnabled());
    // The button is disabled, so this click must leave 48 as it is. Stepping down afterwards shows
    // that the upper limit does not block the other direction.
    QTest::mouseClick(stepper.upButton(), Qt::LeftButton);
    EXPECT_EQ(draft.textSize(), 48);
    QTest::mouseClick(stepper.downButton(), Qt::LeftButton);
    EXPECT_EQ(draft.textSize(), 47);

    // The slider moves in steps of 2 from 50 to 200.
    panel.setTool(Tool::sign);
    QSlider& slider = *panel.widthSlider();
    slider.setValue(slider.minimum());
    EXPECT_EQ(draft.signatureWidth(), 50);
    slider.setValue(slider.maximum());
    EXPECT_EQ(draft.signatureWidth(), 200);
    // One single step below the maximum: 200 - 2 = 198.
    slider.setValue(slider.value() - slider.singleStep());
    EXPECT_EQ(draft.signatureWidth(), 198);
    EXPECT_EQ(panel.widthValue()->text(), "198 pt");

    // The swatches choose the writing colour, which the pad draws in.
    QTest::mouseClick(panel.inkSwatches(), Qt::LeftButton, {},
                      panel.inkSwatches()->cellRect(1).center());
    EXPECT_EQ(draft.writingColor(), 1);
    EXPECT_EQ(panel.pad()->ink(), InkPalette::inks()[1].color());
}

}  // namespace
}  // namespace quor
