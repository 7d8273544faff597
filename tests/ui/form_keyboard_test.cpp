// Filling in a form with the keyboard alone: one Tab order through text fields, check boxes,
// radio buttons and choices across pages (read-only fields, push buttons and signatures passed
// over, wrapping at both ends, entered from the page); Space on a ringed check box or radio
// button as one undoable edit; Space, Return and Alt+Down opening a ringed choice's menu under
// it, an option chosen from it by keys; the arrow keys moving the ring and the selection within
// a radio group (one undoable edit each) and doing nothing to a ringed check box or choice; a
// click ringing a check box, radio button or choice so that the keyboard goes on from it; the
// focus ring drawn around the field in both appearances at two zooms, following scroll, and
// going away with Escape, a click beside it, a page turn, another mode or the keyboard going
// elsewhere, while the page's own keys keep working. Real engine on generated forms.
#include "form_canvas_fixture.h"
#include "support/form_fixture.h"
#include "ui/field_focus_ring.h"
#include "ui/theme.h"
#include "workspace/appearance.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace quor {
namespace {

class FormKeyboardTest : public uitest::FormCanvasTest {
protected:
    void SetUp() override { dark_ = Appearance::shared().dark(); }
    void TearDown() override
    {
        Appearance::shared().setDark(dark_);
        FormCanvasTest::TearDown();
    }

    // A key as the keyboard gives it: to whatever holds the keyboard.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing holds the keyboard";
        QTest::keyClick(target, k, modifiers);
    }
    // The ringed field's name and which of that name it is on the shown page.
    std::optional<std::pair<QString, int>> ringed() const
    {
        const std::optional<int> at = forms().focused();
        if (!at)
            return std::nullopt;
        const auto& widgets = surface().fields().widgets();
        const QString name = widgets[size_t(*at)].name;
        int nth = 0;
        for (int i = 0; i < *at; ++i)
            nth += widgets[size_t(i)].name == name;
        return std::make_pair(name, nth);
    }
    // The field's rectangle on screen.
    QRectF shown(const QString& name, int nth = 0) const
    {
        return surface().pageToWidget().mapRect(bounds(name, nth));
    }
    // Rings the field (the nth of its name) by pressing Tab from the page until it is reached.
    void tabTo(const QString& name, int nth = 0)
    {
        surface().setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 12 && ringed() != std::make_pair(name, nth); ++i)
            key(Qt::Key_Tab);
        ASSERT_EQ(ringed(), std::make_pair(name, nth)) << "Tab never reached " << name.toStdString();
        ASSERT_TRUE(surface().hasFocus());
    }

    bool dark_ = true;
};

TEST_F(FormKeyboardTest, TabVisitsEveryFillableFieldInPageOrderAndWrapsAround)
{
    openForm(test::keyboardForm());
    // Zoomed in and scrolled to the page's bottom, where no field is: each stop must be
    // brought into view.
    workspace->setZoom(2.0);
    workspace->setPan(QPointF(0, 0));
    surface().setFocus(Qt::OtherFocusReason);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* field;
        int nth;
        int page;
        bool typed;  // an editor opens; else the field is ringed
    };
    const Step steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, "name", 0, 0, true},     // from the page: the first
        {Qt::Key_Tab, Qt::NoModifier, "agree", 0, 0, false},    // editor to check box
        {Qt::Key_Tab, Qt::NoModifier, "size", 0, 0, false},     // read-only "fixed" passed over
        {Qt::Key_Tab, Qt::NoModifier, "size", 1, 0, false},     // each radio button a stop
        {Qt::Key_Tab, Qt::NoModifier, "city", 0, 0, false},     // push button passed over
        {Qt::Key_Tab, Qt::NoModifier, "note", 0, 1, true},      // next page; signature passed over
        {Qt::Key_Tab, Qt::NoModifier, "extra", 0, 1, false},
        {Qt::Key_Tab, Qt::NoModifier, "name", 0, 0, true},      // past the last: the first
        {Qt::Key_Backtab, Qt::ShiftModifier, "extra", 0, 1, false},  // and back from an editor
        {Qt::Key_Backtab, Qt::ShiftModifier, "note", 0, 1, true},
        {Qt::Key_Backtab, Qt::ShiftModifier, "city", 0, 0, false},
        {Qt::Key_Tab, Qt::ShiftModifier, "size", 1, 0, false},  // Shift+Tab as some keyboards send it
        {Qt::Key_Backtab, Qt::ShiftModifier, "size", 0, 0, false},
        {Qt::Key_Backtab, Qt::ShiftModifier, "agree", 0, 0, false},
        {Qt::Key_Backtab, Qt::ShiftModifier, "name", 0, 0, true},
        {Qt::Key_Backtab, Qt::ShiftModifier, "extra", 0, 1, false},  // before the first: the last
    };
    for (const Step& s : steps) {
        const QString name = QString::fromLatin1(s.field);
        SCOPED_TRACE(std::string(s.field) + " " + std::to_string(s.nth));
        key(s.key, s.modifiers);
        EXPECT_EQ(workspace->pageIndex(), s.page);
        if (s.typed) {
            ASSERT_NE(editor(), nullptr);
            EXPECT_EQ(editor()->field().name, name);
            EXPECT_TRUE(editor()->input()->hasFocus());
            EXPECT_EQ(forms().focused(), std::nullopt) << "a ring is left on another field";
        } else {
            EXPECT_EQ(editor(), nullptr);
            EXPECT_EQ(ringed(), std::make_pair(name, s.nth));
            EXPECT_TRUE(surface().hasFocus());
        }
        EXPECT_TRUE(QRectF(surface().rect()).contains(shown(name, s.nth))) << "the field is not in view";
    }
    EXPECT_FALSE(workspace->canUndo()) << "moving through the fields filled one in";

    // Entering from the page starts at the shown page: Tab at its first stop (the signature
    // field is not one), Shift+Tab at the last stop on it or before it.
    struct Entry {
        int page;
        Qt::Key key;
        const char* field;
    };
    const Entry entries[] = {
        {1, Qt::Key_Tab, "note"},
        {1, Qt::Key_Backtab, "extra"},
        {0, Qt::Key_Backtab, "city"},
        {0, Qt::Key_Tab, "name"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(std::string(e.field) + " from page " + std::to_string(e.page + 1));
        surface().setFocusedField(std::nullopt);
        if (editor())
            QTest::keyClick(editor()->input(), Qt::Key_Escape);
        workspace->setPageIndex(e.page);
        surface().setFocus(Qt::OtherFocusReason);
        key(e.key, e.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        const QString reached = editor() ? editor()->field().name : ringed().value_or(std::make_pair(QString(), 0)).first;
        EXPECT_EQ(reached, QString::fromLatin1(e.field));
    }
}

TEST_F(FormKeyboardTest, SpaceTogglesTheRingedCheckBoxAndSelectsTheRingedRadioButtonUndoably)
{
    openForm(test::keyboardForm());
    ASSERT_EQ(value("agree"), "Off");

    // Without a ring Space is not the form's: nothing is filled in, the page stays.
    surface().setFocus(Qt::OtherFocusReason);
    key(Qt::Key_Space);
    EXPECT_FALSE(workspace->canUndo());
    EXPECT_EQ(workspace->pageIndex(), 0);

    // Space toggles the ringed check box, one edit each time, and the ring stays on it.
    tabTo("agree");
    key(Qt::Key_Space);
    EXPECT_EQ(value("agree"), "Yes");
    EXPECT_EQ(surface().fields().widgets()[size_t(widget("agree"))].value, "Yes") << "the page shows the old value";
    EXPECT_EQ(ringed(), std::make_pair(QStringLiteral("agree"), 0));
    key(Qt::Key_Space);
    EXPECT_EQ(value("agree"), "Off");
    workspace->undo();
    EXPECT_EQ(value("agree"), "Yes");
    workspace->undo();
    EXPECT_EQ(value("agree"), "Off");
    EXPECT_FALSE(workspace->canUndo()) << "a Space made more than one edit";
    EXPECT_EQ(ringed(), std::make_pair(QStringLiteral("agree"), 0)) << "undo took the ring away";

    // Space with a modifier is not the field's.
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(value("agree"), "Off");

    // Space selects the ringed radio button; again it changes nothing; the other button of the
    // group takes the selection over.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(ringed(), std::make_pair(QStringLiteral("size"), 1));
    key(Qt::Key_Space);
    EXPECT_EQ(value("size"), "m");
    const QUuid selected = workspace->revision();
    key(Qt::Key_Space);
    EXPECT_EQ(workspace->revision(), selected);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_Space);
    EXPECT_EQ(value("size"), "s");
    workspace->undo();
    EXPECT_EQ(value("size"), "m");

    // Escape takes the ring away; Space is then nobody's again.
    key(Qt::Key_Escape);
    EXPECT_EQ(forms().focused(), std::nullopt);
    const QUuid before = workspace->revision();
    key(Qt::Key_Space);
    EXPECT_EQ(workspace->revision(), before);
    EXPECT_EQ(value("size"), "m");
}

TEST_F(FormKeyboardTest, KeysOpenTheRingedChoicesMenuUnderItAndAnOptionIsChosenByKeys)
{
    openForm(test::keyboardForm());
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int downs;  // Down presses in the menu before Return
        const char* chosen;
    };
    const Case cases[] = {
        {Qt::Key_Space, Qt::NoModifier, 1, "北京"},
        {Qt::Key_Return, Qt::NoModifier, 2, "上海"},
        {Qt::Key_Enter, Qt::KeypadModifier, 1, "北京"},
        {Qt::Key_Down, Qt::AltModifier, 2, "上海"},
    };
    tabTo("city");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        key(c.key, c.modifiers);
        QMenu* menu = forms().choiceMenu();
        ASSERT_NE(menu, nullptr) << "the key opened no menu";
        ASSERT_TRUE(menu->isVisible());
        // Under the field, from its left edge.
        const QRectF field = shown("city");
        const QPoint under = surface().mapToGlobal(QPoint(int(field.left()), int(field.bottom()) + 1));
        EXPECT_NEAR(menu->pos().x(), under.x(), 2);
        EXPECT_NEAR(menu->pos().y(), under.y(), 2);
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(uitest::waitUntil([&] { return forms().choiceMenu() == nullptr; }));
        EXPECT_EQ(value("city"), QString::fromUtf8(c.chosen));
        EXPECT_EQ(ringed(), std::make_pair(QStringLiteral("city"), 0)) << "choosing took the ring away";
    }
    // Return on a ringed check box is not the field's: nothing changes.
    const QUuid revision = workspace->revision();
    tabTo("agree");
    key(Qt::Key_Return);
    EXPECT_EQ(forms().choiceMenu(), nullptr);
    EXPECT_EQ(workspace->revision(), revision);
}

// Whether the pixel has this colour, give or take a little.
bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= 8 && std::abs(qGreen(pixel) - colour.green()) <= 8
        && std::abs(qBlue(pixel) - colour.blue()) <= 8;
}

TEST_F(FormKeyboardTest, RingIsDrawnSharpAroundTheFieldInBothAppearancesAndFollowsZoomAndScroll)
{
    openForm(test::keyboardForm());
    struct Case {
        bool dark;
        double zoom;
        const char* field;
    };
    const Case cases[] = {
        {false, 1.0, "agree"},
        {true, 1.0, "agree"},
        {false, 2.0, "city"},
        {true, 1.5, "city"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.dark ? " dark at " : " light at ") + std::to_string(c.zoom));
        Appearance::shared().setDark(c.dark);
        workspace->setZoom(c.zoom);
        const QString name = QString::fromLatin1(c.field);
        tabTo(name);
        // Scrolling after the ring was drawn: the ring goes with the field.
        workspace->go(0, bounds(name).adjusted(0, -40, 0, 0));
        const QImage image = surface().grab().toImage();
        const QRectF r = shown(name);
        ASSERT_TRUE(QRectF(surface().rect()).contains(r.adjusted(-8, -8, 8, 8)));
        const QColor accent = Theme::accent.resolve(c.dark);
        const QColor edge = Theme::onInk.resolve(c.dark);
        // Across each edge, from the field's own outline outwards: one pixel of the edge
        // colour, two of the accent, one of the edge colour, then the page again.
        const int left = int(std::round(r.left()));
        const int right = int(std::round(r.right()));
        const int top = int(std::round(r.top()));
        const int bottom = int(std::round(r.bottom()));
        const int midY = (top + bottom) / 2;
        const int midX = (left + right) / 2;
        const struct {
            QPoint from;
            QPoint outwards;
        } edges[] = {
            {{left - 1, midY}, {-1, 0}},
            {{right, midY}, {1, 0}},
            {{midX, top - 1}, {0, -1}},
            {{midX, bottom}, {0, 1}},
        };
        for (const auto& e : edges) {
            const auto at = [&](int n) { return image.pixel(e.from + e.outwards * n); };
            EXPECT_TRUE(near(at(0), edge)) << std::hex << at(0);
            EXPECT_TRUE(near(at(1), accent)) << std::hex << at(1);
            EXPECT_TRUE(near(at(2), accent)) << std::hex << at(2);
            EXPECT_TRUE(near(at(3), edge)) << std::hex << at(3);
            EXPECT_TRUE(near(at(kFocusRingReach), Qt::white)) << "the ring is wider than it should be";
        }
        // Without the ring the same place is the page's.
        key(Qt::Key_Escape);
        const QImage plain = surface().grab().toImage();
        EXPECT_TRUE(near(plain.pixel(left - 3, midY), Qt::white));
    }
}

TEST_F(FormKeyboardTest, RingGoesAwayWithAClickAPageTurnAnotherModeOrTheKeyboardLeaving)
{
    openForm(test::keyboardForm());
    struct Case {
        const char* what;
        std::function<void(FormKeyboardTest&)> act;
        int page;  // shown afterwards
    };
    const Case cases[] = {
        {"a click beside the field",
         [](FormKeyboardTest& t) { QTest::mouseClick(&t.surface(), Qt::LeftButton, {}, QPoint(5, 5)); }, 0},
        {"Page Down turns the page", [](FormKeyboardTest&) { key(Qt::Key_PageDown); }, 1},
        {"another mode", [](FormKeyboardTest& t) { t.workspace->setMode(Mode::annotate); }, 0},
        {"the keyboard goes elsewhere",
         [](FormKeyboardTest& t) {
             auto* other = new QLineEdit(t.canvas.get());
             other->show();
             other->setFocus(Qt::OtherFocusReason);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        workspace->setMode(Mode::sign);
        workspace->setPageIndex(0);
        tabTo(QStringLiteral("agree"));
        c.act(*this);
        EXPECT_EQ(forms().focused(), std::nullopt);
        EXPECT_EQ(workspace->pageIndex(), c.page);
        EXPECT_FALSE(workspace->canUndo());
    }

    // Zooming keeps it; a click on another field moves the ring there and changes nothing but
    // that field's value.
    workspace->setMode(Mode::sign);
    workspace->setPageIndex(0);
    tabTo(QStringLiteral("agree"));
    workspace->setZoom(1.75);
    EXPECT_EQ(ringed(), std::make_pair(QStringLiteral("agree"), 0));
    clickField("size", 0);
    EXPECT_EQ(ringed(), std::make_pair(QStringLiteral("size"), 0));
    EXPECT_EQ(value("size"), "s");
    EXPECT_EQ(value("agree"), "Off");
}

TEST_F(FormKeyboardTest, ArrowsOnARingedRadioButtonRingAndSelectTheNextOfItsGroupUndoably)
{
    openForm(test::radioForm());
    // The Tab order: size s, colour red, size m, size l, colour blue, agree, city (the
    // read-only tier passed over).
    tabTo("size", 0);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* field;  // ringed afterwards, the nth of that name
        int nth;
        const char* size;  // the groups' values afterwards
        const char* colour;
    };
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, "size", 1, "m", "Off"},   // red, between them, passed over
        {Qt::Key_Right, Qt::NoModifier, "size", 2, "l", "Off"},
        {Qt::Key_Down, Qt::NoModifier, "size", 0, "s", "Off"},   // past the last: the group's first
        {Qt::Key_Up, Qt::NoModifier, "size", 2, "l", "Off"},     // before the first: its last
        {Qt::Key_Left, Qt::NoModifier, "size", 1, "m", "Off"},
        {Qt::Key_Right, Qt::KeypadModifier, "size", 2, "l", "Off"},  // the keypad's arrows too
        {Qt::Key_Tab, Qt::NoModifier, "colour", 1, "l", "Off"},  // Tab rings, selects nothing
        {Qt::Key_Right, Qt::NoModifier, "colour", 0, "l", "red"},  // a group of two wraps too
        {Qt::Key_Up, Qt::NoModifier, "colour", 1, "l", "blue"},
    };
    int edits = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.field) + " " + std::to_string(s.nth) + " by key " + std::to_string(s.key));
        key(s.key, s.modifiers);
        EXPECT_EQ(ringed(), std::make_pair(QString::fromLatin1(s.field), s.nth));
        EXPECT_TRUE(surface().hasFocus());
        EXPECT_EQ(workspace->pageIndex(), 0) << "the arrow turned the page";
        EXPECT_EQ(value("size"), QString::fromLatin1(s.size));
        EXPECT_EQ(value("colour"), QString::fromLatin1(s.colour));
        // The page shows what the document holds.
        const PDFFormField& shown = surface().fields().widgets()[size_t(*forms().focused())];
        EXPECT_EQ(shown.value, value(shown.name));
        edits += s.key != Qt::Key_Tab;
    }
    // Each arrow was one edit: undo walks back through the selections to none.
    const char* undone[][2] = {{"l", "red"}, {"l", "Off"}, {"m", "Off"}, {"l", "Off"},
                               {"s", "Off"}, {"l", "Off"}, {"m", "Off"}, {"Off", "Off"}};
    ASSERT_EQ(std::size(undone), size_t(edits));
    for (const auto& u : undone) {
        ASSERT_TRUE(workspace->canUndo());
        workspace->undo();
        EXPECT_EQ(value("size"), QString::fromLatin1(u[0]));
        EXPECT_EQ(value("colour"), QString::fromLatin1(u[1]));
    }
    EXPECT_FALSE(workspace->canUndo()) << "an arrow made more than one edit";

    // The read-only group takes neither the ring nor a selection, by keys or by a click; with
    // no ring the arrows are the page's again.
    surface().setFocusedField(widget("tier", 0));
    EXPECT_EQ(forms().focused(), std::nullopt);
    clickField("tier", 0);
    EXPECT_EQ(forms().focused(), std::nullopt);
    EXPECT_EQ(value("tier"), "b");
    EXPECT_FALSE(workspace->canUndo());
    key(Qt::Key_Right);
    EXPECT_EQ(workspace->pageIndex(), 1);
    EXPECT_EQ(value("tier"), "b");
}

TEST_F(FormKeyboardTest, ArrowsOnARingedCheckBoxOrChoiceDoNothingAndLeaveTheRing)
{
    openForm(test::radioForm());
    for (const char* name : {"agree", "city"}) {
        SCOPED_TRACE(name);
        const QString field = QString::fromLatin1(name);
        tabTo(field);
        const QString before = value(field);
        for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
            key(k);
            EXPECT_EQ(ringed(), std::make_pair(field, 0));
            EXPECT_EQ(forms().choiceMenu(), nullptr);
            EXPECT_EQ(workspace->pageIndex(), 0) << "the arrow turned the page";
        }
        EXPECT_EQ(value(field), before);
        EXPECT_FALSE(workspace->canUndo());
    }
    // Once the ring is gone the arrows turn the page as before.
    key(Qt::Key_Escape);
    key(Qt::Key_Right);
    EXPECT_EQ(workspace->pageIndex(), 1);
    key(Qt::Key_Left);
    EXPECT_EQ(workspace->pageIndex(), 0);
}

TEST_F(FormKeyboardTest, AClickRingsACheckBoxRadioButtonOrChoiceAndTheKeyboardGoesOnFromIt)
{
    openForm(test::keyboardForm());
    // The Tab order on the first page: name, agree, size s, size m, city.
    struct Case {
        const char* clicked;
        int nth;
        const char* value;  // the clicked field's afterwards
        const char* next;   // ringed by Tab afterwards, the nth of that name
        int nextNth;
    };
    const Case cases[] = {
        {"agree", 0, "Yes", "size", 0},
        {"size", 1, "m", "city", 0},
        {"size", 0, "s", "size", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clicked) + " " + std::to_string(c.nth));
        const QString name = QString::fromLatin1(c.clicked);
        tabTo("city");  // a ring elsewhere first
        clickField(name, c.nth);
        EXPECT_EQ(ringed(), std::make_pair(name, c.nth));
        EXPECT_TRUE(surface().hasFocus());
        EXPECT_EQ(value(name), QString::fromLatin1(c.value));
        key(Qt::Key_Tab);
        EXPECT_EQ(ringed(), std::make_pair(QString::fromLatin1(c.next), c.nextNth));
    }
    // Space goes on from a clicked check box: the click and the Space are an edit each.
    workspace->undo();
    workspace->undo();
    workspace->undo();
    ASSERT_FALSE(workspace->canUndo());
    clickField("agree");
    key(Qt::Key_Space);
    EXPECT_EQ(value("agree"), "Off");
    workspace->undo();
    EXPECT_EQ(value("agree"), "Yes");
    workspace->undo();
    EXPECT_FALSE(workspace->canUndo());

    // A clicked choice is ringed while its menu is open and after it closes, chosen or not.
    for (const Qt::Key closing : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(closing == Qt::Key_Return ? "chosen" : "closed");
        clickField("city");
        QMenu* menu = forms().choiceMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(ringed(), std::make_pair(QStringLiteral("city"), 0));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, closing);
        ASSERT_TRUE(uitest::waitUntil([&] { return forms().choiceMenu() == nullptr; }));
        EXPECT_EQ(value("city"), QString::fromUtf8("北京"));  // chosen the first time, kept the second
        EXPECT_EQ(ringed(), std::make_pair(QStringLiteral("city"), 0)) << "the menu took the ring away";
    }
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(ringed(), std::make_pair(QStringLiteral("size"), 1));

    // A click on a text field opens its editor and a click on the read-only box does nothing:
    // neither keeps a ring.
    clickField("name");
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(forms().focused(), std::nullopt);
    QTest::keyClick(editor()->input(), Qt::Key_Escape);
    tabTo("agree");
    clickField("fixed");
    EXPECT_EQ(forms().focused(), std::nullopt);
    EXPECT_EQ(value("fixed"), "Off");
}

}  // namespace
}  // namespace quor
