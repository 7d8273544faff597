// Filling in form fields on the page canvas: the editor over a text field (placement at each
// zoom, commit, cancel, focus loss, maximum length), Tab order across fields and pages, check
// boxes and radio buttons, the menu of a choice field, read-only fields, refusals, and undo of
// both value and drawn appearance. Real engine on a generated form and the corpus form.
#include "support/corpus.h"
#include "support/form_fixture.h"
#include "support/scripted_desktop.h"
#include "ui/doc_canvas.h"
#include "ui/field_editor.h"
#include "ui/form_filler.h"
#include "ui/page_image.h"
#include "ui/paper_surface.h"
#include "ui_fixture.h"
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

class FormFillerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        canvas.reset();
        workspace.reset();
        WorkspaceResources::setDirectory({});
    }

    void openForm(const QByteArray& pdf)
    {
        canvas.reset();
        workspace.reset();
        WorkspaceResources::setDirectory(QStringLiteral(QUOR_RESOURCES_DIR));
        auto document = PDFDocument::fromData(pdf);
        ASSERT_TRUE(document);
        workspace = std::make_unique<Workspace>(desktop, document, QStringLiteral("/tmp/表单.pdf"));
        canvas = std::make_unique<DocCanvas>(*workspace);
        canvas->resize(1000, 800);
        ASSERT_TRUE(uitest::showActive(*canvas));
        workspace->setMode(Mode::sign);
        workspace->setTool(Tool::textSelect);  // a click beside a field selects, places nothing
    }

    PaperSurface& surface() const { return *canvas->surface(); }
    FormFiller& forms() const { return *canvas->forms(); }
    FieldEditor* editor() const { return forms().editor(); }

    // The index of the named widget on the shown page (the nth of that name).
    int widget(const QString& name, int nth = 0) const
    {
        const auto& widgets = surface().fields().widgets();
        for (int i = 0; i < int(widgets.size()); ++i)
            if (widgets[size_t(i)].name == name && nth-- == 0)
                return i;
        ADD_FAILURE() << "no widget " << name.toStdString();
        return -1;
    }
    QRectF bounds(const QString& name, int nth = 0) const
    {
        const int i = widget(name, nth);
        return i < 0 ? QRectF() : surface().fields().widgets()[size_t(i)].bounds.normalized();
    }
    // A click in the middle of the field, as the mouse gives it.
    void clickField(const QString& name, int nth = 0)
    {
        const QPointF at = surface().pageToWidget().map(bounds(name, nth).center());
        QTest::mouseClick(&surface(), Qt::LeftButton, {}, at.toPoint());
    }
    QString value(const QString& name) const
    {
        for (const PDFFormField& f : formFields(*workspace->document()))
            if (f.name == name)
                return f.value;
        ADD_FAILURE() << "no field " << name.toStdString();
        return {};
    }
    void type(const QString& text, Qt::Key finish = Qt::Key_unknown,
              Qt::KeyboardModifiers modifiers = {})
    {
        ASSERT_NE(editor(), nullptr);
        bool latin = true;
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin) {
            QTest::keyClicks(editor()->input(), text);
        } else {
            // Chinese arrives as an input method's commit.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(editor()->input(), &commit);
        }
        if (finish != Qt::Key_unknown)
            QTest::keyClick(editor()->input(), finish, modifiers);
    }

    ScriptedDesktop desktop;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<DocCanvas> canvas;
};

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
