// Filling in form fields on the page canvas: the editor over a text field (placement at each
// zoom, commit, cancel, focus loss, maximum length), Tab order across fields and pages, check
// boxes and radio buttons, the menu of a choice field, read-only fields, refusals, and undo of
// both value and drawn appearance; Tab on the page entering the form; the editor of a field on
// a turned page or turned by its widget. Real engine on generated forms and the corpus form.
#include "form_canvas_fixture.h"
#include "support/corpus.h"
#include "support/form_fixture.h"
#include "support/input_method.h"
#include "support/scripted_desktop.h"
#include "ui/doc_canvas.h"
#include "ui/field_editor.h"
#include "ui/form_filler.h"
#include "ui/page_image.h"
#include "ui/paper_surface.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include "engine/pdf_document.h"
#include "engine/pdf_form.h"
#include "engine/pdf_page.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <cmath>
#include <memory>

namespace quor {
namespace {

using FormFillerTest = uitest::FormCanvasTest;

TEST_F(FormFillerTest, EditorLiesExactlyOverItsFieldAtEveryZoom)
{
    openForm(test::formFixture());
    struct Case {
        const char* field;
        double zoom;
        bool multiLine;
        double fontPoints;  // the size the field is drawn at
    };
    const Case cases[] = {
        {"amount", 1.0, false, 12},
        {"amount", 2.0, false, 12},
        {"notes", 1.0, true, 12},
        {"notes", 1.5, true, 12},
        {"comb", 0.75, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " at " + std::to_string(c.zoom));
        workspace->setZoom(c.zoom);
        workspace->setPan(QPointF(0, 1));  // the page's top left corner
        ASSERT_DOUBLE_EQ(surface().state()->scale, c.zoom);
        clickField(QString::fromLatin1(c.field));
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->field().name, QString::fromLatin1(c.field));
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(editor()->input()) != nullptr, c.multiLine);
        EXPECT_TRUE(editor()->input()->hasFocus());

        // The field's rectangle at the zoom: page points times the zoom, from the page's top
        // left corner (the surface shows the top left of a page larger than the frame).
        const QRectF b = bounds(QString::fromLatin1(c.field));
        const double pageTop = workspace->current()->boundsForBox(PDFBox::Crop).height();
        const double left = b.left() * c.zoom - surface().state()->viewport.x();
        const double top = (pageTop - b.bottom()) * c.zoom;
        const QRect g = editor()->geometry();
        EXPECT_NEAR(g.left(), left, 1);
        EXPECT_NEAR(g.top(), top, 1);
        EXPECT_NEAR(g.width(), b.width() * c.zoom, 1);
        EXPECT_NEAR(g.height(), b.height() * c.zoom, 1);
        EXPECT_NEAR(editor()->input()->font().pixelSize(), c.fontPoints * c.zoom, 1);

        // Zooming with the editor open lays it over the field again.
        workspace->setZoom(c.zoom * 1.25);
        ASSERT_NE(editor(), nullptr);
        EXPECT_NEAR(editor()->width(), b.width() * c.zoom * 1.25, 1);
        QTest::keyClick(editor()->input(), Qt::Key_Escape);
        EXPECT_EQ(editor(), nullptr);
    }
}

TEST_F(FormFillerTest, ReturnCommitsEscapeCancelsAndAnUnchangedValueMakesNoEdit)
{
    openForm(test::formFixture());
    const QUuid opened = workspace->revision();

    // Return commits: one edit, the page drawn anew.
    const QUuid version = surface().state()->version;
    clickField("amount");
    type("1250", Qt::Key_Return);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(value("amount"), "1250");
    EXPECT_NE(workspace->revision(), opened);
    EXPECT_NE(surface().state()->version, version) << "the page is not drawn again";
    EXPECT_TRUE(surface().hasFocus()) << "the keyboard goes back to the page";

    // The editor opens with the value, all of it selected; Escape leaves it as it was.
    const QUuid filled = workspace->revision();
    clickField("amount");
    ASSERT_NE(editor(), nullptr);
    auto* line = qobject_cast<QLineEdit*>(editor()->input());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "1250");
    EXPECT_EQ(line->selectedText(), "1250");
    type("99", Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(value("amount"), "1250");
    EXPECT_EQ(workspace->revision(), filled);

    // Ctrl (pressed first) and Ctrl+Z belong to the editor: it stays open, undoing its typing.
    clickField("amount");
    type("5");
    QTest::keyClick(editor()->input(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), "1250");
    QTest::keyClick(editor()->input(), Qt::Key_Escape);
    EXPECT_EQ(workspace->revision(), filled);

    // Unchanged text commits nothing, by Return or by clicking elsewhere.
    clickField("amount");
    QTest::keyClick(editor()->input(), Qt::Key_Return);
    EXPECT_EQ(workspace->revision(), filled);
    clickField("amount");
    QTest::mouseClick(&surface(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(workspace->revision(), filled);

    // Clicking elsewhere commits what was typed.
    clickField("auto");
    type("王五");
    QTest::mouseClick(&surface(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(value("auto"), "王五");

    // A multi-line field: Return breaks the line, Ctrl+Return commits.
    clickField("notes");
    type("第一行", Qt::Key_Return);
    ASSERT_NE(editor(), nullptr);
    type("second", Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(value("notes"), QStringLiteral("第一行\nsecond"));

    // Undo takes back one value at a time.
    workspace->undo();
    EXPECT_EQ(value("notes"), "");
    EXPECT_EQ(value("auto"), QStringLiteral("王五"));
}

TEST_F(FormFillerTest, MaximumLengthIsKeptWhileTyping)
{
    openForm(test::formFixture());
    for (const char* name : {"amount", "comb"}) {
        SCOPED_TRACE(name);
        clickField(QString::fromLatin1(name));
        type("1234567890");
        const int limit = QString::fromLatin1(name) == "amount" ? 8 : 6;
        EXPECT_EQ(editor()->text(), QStringLiteral("1234567890").left(limit));
        QTest::keyClick(editor()->input(), Qt::Key_Return);
        EXPECT_EQ(value(QString::fromLatin1(name)), QStringLiteral("1234567890").left(limit));
        EXPECT_FALSE(workspace->message().has_value());
    }
}

TEST_F(FormFillerTest, TabMovesThroughTextFieldsInPageOrderAcrossPagesAndWrapsAround)
{
    openForm(test::manyFieldForm(2, 2));
    workspace->setPageIndex(0);
    clickField("p1f1");
    type("甲");
    struct Step {
        Qt::KeyboardModifiers modifiers;
        const char* field;
        int page;
    };
    const Step steps[] = {
        {Qt::NoModifier, "p1f2", 0},
        {Qt::NoModifier, "p2f1", 1},
        {Qt::NoModifier, "p2f2", 1},
        {Qt::NoModifier, "p1f1", 0},     // past the last field: the first again
        {Qt::ShiftModifier, "p2f2", 1},  // and back
        {Qt::ShiftModifier, "p2f1", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.field);
        QTest::keyClick(editor()->input(), Qt::Key_Tab, step.modifiers);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->field().name, QString::fromLatin1(step.field));
        EXPECT_EQ(workspace->pageIndex(), step.page);
        EXPECT_TRUE(editor()->isVisible());
        EXPECT_TRUE(editor()->input()->hasFocus());
        EXPECT_TRUE(surface().rect().contains(editor()->geometry())) << "the field is not in view";
    }
    type("乙", Qt::Key_Return);
    EXPECT_EQ(value("p1f1"), QStringLiteral("甲"));
    EXPECT_EQ(value("p2f1"), QStringLiteral("乙"));
    EXPECT_EQ(value("p1f2"), "");

    // Read-only fields are passed over.
    openForm(test::formFixture());
    clickField("comb");
    QTest::keyClick(editor()->input(), Qt::Key_Tab);
    EXPECT_EQ(editor()->field().name, "notes");
    QTest::keyClick(editor()->input(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(editor()->field().name, "comb");
}

TEST_F(FormFillerTest, TabOnThePageOpensTheNearestTextFieldAndWrapsAroundTheDocument)
{
    // Pages 1, 3 and 5 without fields.
    openForm(test::fieldsOnPages({0, 2, 0, 2, 0}));
    struct Case {
        int page;  // shown when Tab is pressed
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* field;
        int fieldPage;
    };
    const Case cases[] = {
        {0, Qt::Key_Tab, Qt::NoModifier, "p2f1", 1},          // the first after the page
        {1, Qt::Key_Tab, Qt::NoModifier, "p2f1", 1},          // the first on the page
        {2, Qt::Key_Tab, Qt::NoModifier, "p4f1", 3},
        {4, Qt::Key_Tab, Qt::NoModifier, "p2f1", 1},          // past the end: the first
        {4, Qt::Key_Backtab, Qt::ShiftModifier, "p4f2", 3},   // the last before the page
        {3, Qt::Key_Backtab, Qt::ShiftModifier, "p4f2", 3},   // the last on the page
        {2, Qt::Key_Tab, Qt::ShiftModifier, "p2f2", 1},       // Shift+Tab as some keyboards send it
        {0, Qt::Key_Backtab, Qt::ShiftModifier, "p4f2", 3},   // before the start: the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " from page " + std::to_string(c.page + 1));
        ASSERT_EQ(editor(), nullptr);
        workspace->setPageIndex(c.page);
        // Zoomed in and scrolled to the bottom, where no field is: Tab must bring it into view.
        workspace->setZoom(2.0);
        workspace->setPan(QPointF(0, 0));
        surface().setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(surface().hasFocus());
        QTest::keyClick(&surface(), c.key, c.modifiers);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->field().name, QString::fromLatin1(c.field));
        EXPECT_EQ(workspace->pageIndex(), c.fieldPage);
        EXPECT_TRUE(editor()->isVisible());
        EXPECT_TRUE(editor()->input()->hasFocus());
        EXPECT_TRUE(surface().rect().contains(editor()->geometry())) << "the field is not in view";
        QTest::keyClick(editor()->input(), Qt::Key_Escape);
    }

    // The editor's own Tab goes on from there in the same order.
    workspace->setPageIndex(2);
    QTest::keyClick(&surface(), Qt::Key_Tab);
    ASSERT_NE(editor(), nullptr);
    type("甲", Qt::Key_Tab);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->field().name, "p4f2");
    QTest::keyClick(editor()->input(), Qt::Key_Escape);
    EXPECT_EQ(value("p4f1"), QStringLiteral("甲"));

    // Ctrl+Tab is not Tab; modes without fields leave Tab alone.
    const QUuid revision = workspace->revision();
    QTest::keyClick(&surface(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(editor(), nullptr);
    workspace->setMode(Mode::annotate);
    surface().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&surface(), Qt::Key_Tab);
    EXPECT_EQ(editor(), nullptr);
    workspace->setMode(Mode::read);
    surface().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&surface(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_NE(editor(), nullptr) << "read mode fills fields too";
    EXPECT_EQ(editor()->field().name, "p4f2");
    QTest::keyClick(editor()->input(), Qt::Key_Escape);
    EXPECT_EQ(workspace->revision(), revision);

    // A document without text fields: Tab opens nothing and changes nothing; the page and
    // its keys stay as they were.
    openForm(test::fieldsOnPages({0, 0}));
    const QUuid blank = workspace->revision();
    surface().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&surface(), Qt::Key_Tab);
    QTest::keyClick(&surface(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(workspace->pageIndex(), 0);
    EXPECT_EQ(workspace->revision(), blank);
    surface().setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&surface(), Qt::Key_Right);
    EXPECT_EQ(workspace->pageIndex(), 1);
}

// Where a page point of a page turned by rotation (clockwise, as shown) lies on the unturned
// page of the shown size, y up: the page seen turned.
QPointF turnedPoint(const QPointF& p, int rotation, const QSizeF& page)
{
    switch (rotation) {
    case 90:
        return {p.y(), page.width() - p.x()};
    case 180:
        return {page.width() - p.x(), page.height() - p.y()};
    case 270:
        return {page.height() - p.y(), p.x()};
    default:
        return p;
    }
}

TEST_F(FormFillerTest, EditorOnATurnedFieldLiesOverItAndTypesAlongItsText)
{
    struct Case {
        bool turnedPages;  // turnedPageForm, else rotatedFieldForm (upright page)
        int page;
        const char* field;
        int pageRotation;    // /Rotate
        int widgetRotation;  // /MK /R
        double zoom;
    };
    const Case cases[] = {
        {true, 1, "page90", 90, 0, 1.0},     // text runs down the screen
        {true, 1, "page90", 90, 0, 2.0},
        {true, 2, "page180", 180, 0, 1.5},   // upside down
        {true, 3, "page270", 270, 0, 1.0},   // up the screen
        {true, 3, "page270", 270, 0, 0.75},
        {true, 1, "screen90", 90, 90, 1.0},  // turned with its page: upright on screen
        {true, 3, "screen270", 270, 270, 2.0},
        {false, 0, "text90", 0, 90, 1.0},    // a turned widget on an upright page
        {false, 0, "text90", 0, 90, 2.0},
        {false, 0, "text270", 0, 270, 1.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " at " + std::to_string(c.zoom));
        openForm(c.turnedPages ? test::turnedPageForm() : test::rotatedFieldForm());
        workspace->setPageIndex(c.page);
        workspace->setZoom(c.zoom);
        ASSERT_DOUBLE_EQ(surface().state()->scale, c.zoom);
        const QRectF b = bounds(QString::fromLatin1(c.field));
        workspace->go(c.page, b);  // the field in view
        clickField(QString::fromLatin1(c.field));
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->field().name, QString::fromLatin1(c.field));
        EXPECT_TRUE(editor()->input()->hasFocus());

        // The field's rectangle on screen, from the page turned by hand: page points times the
        // zoom, less the shown part's offset, y down.
        const PaperPresentation& state = *surface().state();
        const QSizeF page = workspace->current()->boundsForBox(PDFBox::Crop).size();
        const QPointF a = turnedPoint(b.topLeft(), c.pageRotation, page) * c.zoom;
        const QPointF z = turnedPoint(b.bottomRight(), c.pageRotation, page) * c.zoom;
        const auto toWidget = [&](const QPointF& p) {
            return QPointF(p.x() - state.viewport.x(), surface().height() - (p.y() - state.viewport.y()));
        };
        const QRectF field = QRectF(toWidget(a), toWidget(z)).normalized();
        const QRect g = editor()->geometry();
        EXPECT_NEAR(g.left(), field.left(), 1);
        EXPECT_NEAR(g.top(), field.top(), 1);
        EXPECT_NEAR(g.width(), field.width(), 1);
        EXPECT_NEAR(g.height(), field.height(), 1);

        // The text editor covers the field, turned so that its text starts at the corner where
        // the field's text starts and runs the way the field's text is drawn: the widget's
        // anticlockwise turn less the page's clockwise one.
        const int turn = ((c.pageRotation - c.widgetRotation) % 360 + 360) % 360;
        EXPECT_EQ(editor()->turn(), turn);
        const QPolygonF outline = editor()->inputOutline().translated(QPointF(g.topLeft()));
        const QRectF covered = outline.boundingRect();
        EXPECT_NEAR(covered.left(), field.left(), 1);
        EXPECT_NEAR(covered.top(), field.top(), 1);
        EXPECT_NEAR(covered.width(), field.width(), 1);
        EXPECT_NEAR(covered.height(), field.height(), 1);
        const QPointF starts[] = {field.topLeft(), field.topRight(), field.bottomRight(), field.bottomLeft()};
        const QPointF start = starts[turn / 90];
        EXPECT_NEAR(outline[0].x(), start.x(), 1);
        EXPECT_NEAR(outline[0].y(), start.y(), 1);
        const QPointF runs = outline[1] - outline[0];
        const QPointF ways[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        const QPointF way = ways[turn / 90];
        EXPECT_GT(runs.x() * way.x() + runs.y() * way.y(), 0.9 * std::hypot(runs.x(), runs.y()))
            << "the text runs " << runs.x() << ", " << runs.y();
        EXPECT_NEAR(editor()->input()->font().pixelSize(), 12 * c.zoom, 1);

        // Typing and an input method reach the field through whatever holds the keyboard.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("No. "));
        testing::composeChinese(QApplication::focusWidget());
        EXPECT_EQ(editor()->text(), QStringLiteral("No. 张三"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(value(QString::fromLatin1(c.field)), QStringLiteral("No. 张三"));
        EXPECT_TRUE(surface().hasFocus());
    }
}

TEST_F(FormFillerTest, TurnedEditorFollowsZoomCommitsOnClickElsewhereAndTabsOn)
{
    openForm(test::turnedPageForm());
    workspace->setPageIndex(1);
    workspace->setZoom(1.0);
    clickField("page90");
    ASSERT_NE(editor(), nullptr);
    ASSERT_EQ(editor()->turn(), 90);
    type("abc");

    // Zooming lays it over the field again, still turned: tall and narrow like the field.
    workspace->setZoom(1.5);
    ASSERT_NE(editor(), nullptr);
    const QRectF shown = surface().pageToWidget().mapRect(bounds("page90"));
    EXPECT_NEAR(editor()->width(), shown.width(), 1);
    EXPECT_NEAR(editor()->height(), shown.height(), 1);
    EXPECT_NEAR(editor()->inputOutline().boundingRect().height(), shown.height(), 1);
    EXPECT_EQ(editor()->text(), "abc");

    // Tab commits it and goes on to the next field of the page (upright on screen).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->field().name, "screen90");
    EXPECT_EQ(editor()->turn(), 0);
    EXPECT_EQ(value("page90"), "abc");

    // Shift+Tab back into the turned one, then a click beside it commits.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->field().name, "page90");
    EXPECT_TRUE(editor()->input()->hasFocus());
    type("xyz");
    QTest::mouseClick(&surface(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(value("page90"), "xyz");

    // Escape cancels it.
    clickField("page90");
    type("no");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(value("page90"), "xyz");
}

// The page's pixels over a field, drawn at twice its size.
QImage drawn(const Workspace& workspace, const QRectF& bounds)
{
    const auto page = workspace.current();
    const QImage image = renderPageImage(*page, 2, 1);
    const double height = page->boundsForBox(PDFBox::Crop).height();
    return image.copy(QRect(int(bounds.left() * 2), int((height - bounds.bottom()) * 2),
                            int(bounds.width() * 2), int(bounds.height() * 2)));
}

TEST_F(FormFillerTest, CheckBoxAndRadioButtonToggleOnClickAndUndoRestoresValueAndLooks)
{
    openForm(test::corpusBytes(QStringLiteral("012-libreoffice-form/libreoffice-form.pdf")));
    ASSERT_EQ(value("gdpr"), "Off");
    const QRectF box = bounds("gdpr");
    const QImage off = drawn(*workspace, box);

    clickField("gdpr");
    EXPECT_EQ(value("gdpr"), "Yes");
    const QImage on = drawn(*workspace, box);
    EXPECT_NE(on, off) << "the check mark is not drawn";
    EXPECT_EQ(surface().fields().widgets()[size_t(widget("gdpr"))].value, "Yes")
        << "the surface keeps the old widgets";
    clickField("gdpr");
    EXPECT_EQ(value("gdpr"), "Off");

    workspace->undo();
    EXPECT_EQ(value("gdpr"), "Yes");
    EXPECT_EQ(drawn(*workspace, box), on);
    workspace->undo();
    EXPECT_EQ(value("gdpr"), "Off");
    EXPECT_EQ(drawn(*workspace, box), off);
    workspace->redo();
    EXPECT_EQ(value("gdpr"), "Yes");

    // A radio button selects its own state; pressing it again changes nothing.
    const auto& widgets = surface().fields().widgets();
    const QString second = widgets[size_t(widget("female", 1))].options.front();
    clickField("female", 1);
    EXPECT_EQ(value("female"), second);
    const QUuid revision = workspace->revision();
    clickField("female", 1);
    EXPECT_EQ(workspace->revision(), revision);
    clickField("female", 0);
    EXPECT_NE(value("female"), second);
    EXPECT_NE(value("female"), "Off");
}

TEST_F(FormFillerTest, ReadOnlyFieldsAndButtonsIgnoreClicksAndOtherModesShowNoFields)
{
    openForm(test::formFixture());
    const QUuid revision = workspace->revision();
    for (const char* name : {"locked", "send"}) {
        SCOPED_TRACE(name);
        clickField(QString::fromLatin1(name));
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(forms().choiceMenu(), nullptr);
        EXPECT_EQ(workspace->revision(), revision);
    }
    EXPECT_EQ(value("locked"), "fixed");

    // Read mode shows fields too; annotating and organising do not.
    workspace->setMode(Mode::read);
    EXPECT_FALSE(surface().fields().widgets().empty());
    clickField("amount");
    ASSERT_NE(editor(), nullptr);
    type("7");
    workspace->setMode(Mode::annotate);
    EXPECT_EQ(editor(), nullptr) << "leaving the mode commits the editor";
    EXPECT_EQ(value("amount"), "7");
    EXPECT_TRUE(surface().fields().widgets().empty());
    const QPointF at = surface().pageToWidget().map(QRectF(300, 560, 200, 30).center());
    QTest::mouseClick(&surface(), Qt::LeftButton, {}, at.toPoint());
    EXPECT_EQ(forms().choiceMenu(), nullptr);
}

TEST_F(FormFillerTest, ChoiceFieldOffersItsOptionsInAMenu)
{
    openForm(test::formFixture());
    clickField("city");
    QMenu* menu = forms().choiceMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList offered;
    for (QAction* action : menu->actions())
        offered << action->text();
    // Options show the form's text for them, not their export values ("广州" is sent as "gz").
    EXPECT_EQ(offered, QStringList({QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州")}));
    menu->actions().at(1)->trigger();
    menu->close();
    EXPECT_EQ(value("city"), QStringLiteral("上海"));

    // The menu marks the chosen option; choosing it again makes no edit.
    clickField("city");
    menu = forms().choiceMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().at(1)->isChecked());
    const QUuid revision = workspace->revision();
    menu->actions().at(1)->trigger();
    menu->close();
    EXPECT_EQ(workspace->revision(), revision);
}

TEST_F(FormFillerTest, AListThatTakesSeveralOptionsTogglesEachChoiceAndUndoesOneAtATime)
{
    openForm(test::choiceListForm());
    const auto chosen = [this] {
        for (const PDFFormField& f : formFields(*workspace->document()))
            if (f.name == QStringLiteral("langs"))
                return f.values;
        return std::vector<QString>();
    };
    // Each pick is made from a freshly opened menu, as the user clicks the field again.
    const auto pick = [this](int row) {
        clickField("langs");
        QMenu* menu = forms().choiceMenu();
        ASSERT_NE(menu, nullptr);
        menu->actions().at(row)->trigger();
        menu->close();
    };
    pick(2);  // 中文 (export value "zh")
    pick(0);  // en
    EXPECT_EQ(chosen(), std::vector<QString>({"en", "zh"}));

    clickField("langs");
    QMenu* menu = forms().choiceMenu();
    ASSERT_NE(menu, nullptr);
    QStringList ticked;
    for (QAction* action : menu->actions())
        if (action->isChecked())
            ticked << action->text();
    menu->close();
    EXPECT_EQ(ticked, QStringList({QStringLiteral("en"), QStringLiteral("中文")}));

    pick(2);  // 中文 off again
    EXPECT_EQ(chosen(), std::vector<QString>({"en"}));
    workspace->undo();
    EXPECT_EQ(chosen(), std::vector<QString>({"en", "zh"}));
    workspace->undo();
    EXPECT_EQ(chosen(), std::vector<QString>({"zh"}));
}

TEST_F(FormFillerTest, RefusedValuesShowTheReasonAndChangeNothing)
{
    openForm(test::formFixture());
    const QUuid revision = workspace->revision();
    struct Case {
        const char* field;
        QString value;
        QString message;
    };
    const Case cases[] = {
        {"amount", QStringLiteral("123456789"), QStringLiteral("表单域“amount”最多只能填写 8 个字符。")},
        {"locked", QStringLiteral("x"), QStringLiteral("表单域“locked”是只读的，不能填写。")},
        {"city", QStringLiteral("深圳"), QStringLiteral("“深圳”不是表单域“city”的可选值。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const QString before = value(QString::fromLatin1(c.field));
        EXPECT_FALSE(workspace->fillField(QString::fromLatin1(c.field), c.value));
        EXPECT_EQ(workspace->message(), c.message);
        EXPECT_EQ(value(QString::fromLatin1(c.field)), before);
        EXPECT_EQ(workspace->revision(), revision);
        EXPECT_FALSE(workspace->canUndo());
    }
}

}  // namespace
}  // namespace quor
