// The pager's page number entry: what a typed number does and when the field closes, the box
// width and the arrows' enabling.
#include "ui/action.h"
#include "ui/pager.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quor {
namespace {

using uitest::showActive;

// A window holding a pager and one other field that can take the focus away.
struct PagerWindow {
    // Both widgets are children of window, which therefore deletes them. The callback holds this,
    // so a PagerWindow must stay where it was built and not be copied.
    explicit PagerWindow(int index, int count)
    {
        auto* row = new QHBoxLayout(&window);
        pager = new Pager(index, count, [this](int target) { went.push_back(target); }, &window);
        other = new QLineEdit(&window);
        row->addWidget(pager);
        row->addWidget(other);
    }

    // Presses the page number and checks that the field opened with the focus.
    void openField()
    {
        // The ASSERT macros in this helper return from the helper alone, so after a failure the
        // calling test still runs on.
        QTest::mouseClick(pager->numberButton(), Qt::LeftButton);
        ASSERT_TRUE(pager->typing());
        ASSERT_TRUE(pager->field()->isVisible());
        ASSERT_FALSE(pager->numberButton()->isVisible());
        ASSERT_TRUE(pager->field()->hasFocus());
    }

    QWidget window;
    Pager* pager;
    QLineEdit* other;
    std::vector<int> went;
};

// Users type page numbers from 1 while the callback gets an index from 0, so "5" gives 4 and "12"
// gives 11. With 12 pages, "0" and "13" are out of range and go nowhere. A leading plus is
// accepted, a leading space is not.
TEST(Pager, TypedNumbersGoOnlyToPagesOfTheDocument)
{
    struct Case {
        const char* typed;
        std::optional<int> target;
    } cases[] = {
        {"5", 4}, {"+7", 6}, {"12", 11}, {"0", std::nullopt}, {"13", std::nullopt},
        {"abc", std::nullopt}, {"", std::nullopt}, {" 5", std::nullopt}, {"-3", std::nullopt},
    };
    PagerWindow w(0, 12);
    ASSERT_TRUE(showActive(w.window));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // One window serves all cases, so the record of calls has to start empty each time. The
        // callback only records and nothing here sets the index, which is why the field opens on
        // "1" in every round.
        w.went.clear();
        w.openField();
        // The field opens on the current number, selected, so typing replaces it.
        EXPECT_EQ(w.pager->field()->text(), "1");
        EXPECT_EQ(w.pager->field()->selectedText(), "1");
        // Removes the selected number. The empty case types nothing afterwards, so without this
        // key the field would still hold "1" at Return.
        QTest::keyClick(w.pager->field(), Qt::Key_Backspace);
        QTest::keyClicks(w.pager->field(), QString::fromUtf8(c.typed));
        QTest::keyClick(w.pager->field(), Qt::Key_Return);
        EXPECT_FALSE(w.pager->typing());
        EXPECT_FALSE(w.pager->field()->isVisible());
        EXPECT_TRUE(w.pager->numberButton()->isVisible());
        // Comparing the whole vector also catches a second call for the same entry.
        if (c.target)
            EXPECT_EQ(w.went, std::vector<int>{*c.target});
        else
            EXPECT_TRUE(w.went.empty());
    }
}

// The calls add up over the three ways of closing, so the one check that went is empty covers
// Escape, the focus loss and the new index together.
TEST(Pager, EscapeFocusLossAndANewPageCloseTheFieldWithoutGoing)
{
    PagerWindow w(2, 12);
    ASSERT_TRUE(showActive(w.window));

    w.openField();
    QTest::keyClicks(w.pager->field(), "9");
    QTest::keyClick(w.pager->field(), Qt::Key_Escape);
    EXPECT_FALSE(w.pager->typing());

    w.openField();
    QTest::keyClicks(w.pager->field(), "9");
    w.other->setFocus();
    EXPECT_FALSE(w.pager->typing());
    EXPECT_TRUE(w.pager->numberButton()->isVisible());

    w.openField();
    w.pager->setIndex(6);
    EXPECT_FALSE(w.pager->typing());
    EXPECT_EQ(w.pager->numberButton()->text(), "7");
    EXPECT_TRUE(w.went.empty());

    // The same index again is no change and leaves an open field alone.
    w.openField();
    w.pager->setIndex(6);
    EXPECT_TRUE(w.pager->typing());
}

// The box width follows the digits of the count, not of the shown number: pages 1 and 12 of 12
// both get 26, while 123 pages give 35. An empty document shows "0" and disables the number,
// whereas a single page keeps it enabled with both arrows off.
TEST(Pager, BoxWidthLabelsAndArrows)
{
    struct Case {
        int index, count;
        int boxWidth;
        QString number;
        bool numberEnabled, previous, next;
        QString total;
    } cases[] = {
        {0, 12, 26, "1", true, false, true, "/  12"},
        {11, 12, 26, "12", true, true, false, "/  12"},
        {2, 5, 25, "3", true, true, true, "/  5"},
        {0, 1, 25, "1", true, false, false, "/  1"},
        {0, 123, 35, "1", true, false, true, "/  123"},
        {0, 0, 25, "0", false, false, false, "/  0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        int calls = 0;
        Pager pager(c.index, c.count, [&](int) { ++calls; });
        EXPECT_EQ(pager.box()->width(), c.boxWidth);
        EXPECT_EQ(pager.box()->height(), 24);
        EXPECT_EQ(pager.numberButton()->text(), c.number);
        EXPECT_EQ(pager.numberButton()->isEnabled(), c.numberEnabled);
        EXPECT_EQ(pager.numberButton()->toolTip(), "输入页码");
        EXPECT_EQ(pager.numberButton()->accessibleName(), "跳至指定页");
        EXPECT_EQ(pager.previousButton()->isEnabled(), c.previous);
        EXPECT_EQ(pager.nextButton()->isEnabled(), c.next);
        EXPECT_EQ(pager.field()->placeholderText(), "页码");

        // A disabled number opens nothing.
        QTest::mouseClick(pager.numberButton(), Qt::LeftButton);
        EXPECT_EQ(pager.typing(), c.numberEnabled);
        EXPECT_EQ(calls, 0);
    }
}

TEST(Pager, ArrowsGoOnePageEitherWay)
{
    std::vector<int> went;
    Pager pager(4, 12, [&](int index) { went.push_back(index); });
    // The pager reports a target but does not move itself. Both clicks start from index 4, hence 3
    // and 5 rather than 3 and 4.
    QTest::mouseClick(pager.previousButton(), Qt::LeftButton);
    QTest::mouseClick(pager.nextButton(), Qt::LeftButton);
    EXPECT_EQ(went, (std::vector<int>{3, 5}));

    // The box follows a new page count.
    pager.setCount(9);
    EXPECT_EQ(pager.box()->width(), 25);
    EXPECT_EQ(pager.nextButton()->isEnabled(), true);
    // Index 4 is the last of five pages, so the shrunken count alone turns the next arrow off.
    pager.setCount(5);
    EXPECT_FALSE(pager.nextButton()->isEnabled());
}

}  // namespace
}  // namespace quor
