// Filling in a form on the live window, as a person does it: the fill-and-sign tab, a click on
// a text field of the corpus form, Chinese committed by an input method, Tab to the next
// field, a date typed on the keyboard, Return, Tab on through the text fields to a radio
// button and Space to select it, a third field typed into and left open, Ctrl+S through the
// save panel. The exported copy is read back with the engine: the values are in it, and the
// Chinese is drawn in its field.
#include "live_input.h"
#include "written_text_viewers.h"

#include "engine/pdf_document.h"
#include "engine/pdf_form.h"
#include "engine/pdf_page.h"
#include "ui/doc_canvas.h"
#include "ui/field_editor.h"
#include "ui/form_filler.h"
#include "ui/header.h"
#include "ui/header_tabs.h"
#include "ui/page_image.h"
#include "ui/paper_surface.h"
#include "ui/workspace_view.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace quor {
namespace {

const QString kForm = QStringLiteral("012-libreoffice-form/libreoffice-form.pdf");
const QString kName = QStringLiteral("张三");
const QString kDate = QStringLiteral("1990-05-01");

std::optional<PDFFormField> fieldNamed(PDFDocument& document, const QString& name)
{
    for (const PDFFormField& f : formFields(document))
        if (f.name == name)
            return f;
    return std::nullopt;
}

// Pixels of the area darker than the page's white.
int inked(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += qGray(image.pixel(x, y)) < 140;
    return count;
}

TEST(LiveFormFilling, ChineseTypedIntoAFieldTabAndReturnReachTheExportedCopy)
{
    live::LiveApp live(kForm);
    ASSERT_TRUE(live.mapped);
    Workspace& s = live.workspace();
    WorkspaceView& view = *live.app->view();
    live::click(view.header()->tabs()->tab(Mode::sign));
    ASSERT_TRUE(live::waitUntil([&] { return s.mode() == Mode::sign; }));
    QTest::qWait(400);  // the tab capsule slides and the columns are laid out

    PaperSurface& surface = *view.canvas()->surface();
    FormFiller& forms = *view.canvas()->forms();
    const auto& widgets = surface.fields().widgets();
    ASSERT_FALSE(widgets.empty()) << "the form's fields are not shown";
    QRectF first;
    for (const PDFFormField& w : widgets)
        if (w.name == "First Name")
            first = w.bounds.normalized();
    ASSERT_FALSE(first.isEmpty());

    // A click on the field opens the editor over it, its value selected.
    const QPointF centre = surface.pageToWidget().map(first.center());
    live::click(&surface, QPoint(int(std::lround(centre.x())), int(std::lround(centre.y()))));
    ASSERT_TRUE(live::waitUntil([&] { return forms.editor() && forms.editor()->input()->hasFocus(); }));
    FieldEditor* editor = forms.editor();
    EXPECT_EQ(editor->field().name, "First Name");
    EXPECT_EQ(editor->text(), "Alice");
    const QRectF over = surface.pageToWidget().mapRect(first);
    // The field is a few points high: the editor keeps its left and right edges and grows
    // around its middle to a readable height.
    const QRectF placed(editor->geometry());
    EXPECT_NEAR(placed.left(), over.left(), 1);
    EXPECT_NEAR(placed.right(), over.right(), 1);
    EXPECT_NEAR(placed.center().y(), over.center().y(), 1);

    // The input method commits the chosen characters; they replace the selected value.
    QInputMethodEvent commit;
    commit.setCommitString(kName);
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    EXPECT_EQ(editor->text(), kName);
    test::keepImage(live.app->window()->grab().toImage(), "form-editor-open");

    // Tab: the name is filled in, the next text field opens.
    live::key(live.app->window(), Qt::Key_Tab);
    ASSERT_TRUE(live::waitUntil([&] { return forms.editor() && forms.editor()->input()->hasFocus(); }));
    EXPECT_EQ(forms.editor()->field().name, "Birthday");
    EXPECT_EQ(fieldNamed(*s.document(), "First Name")->value, kName);
    for (const QChar c : kDate)
        QTest::keyClick(live::windowOf(live.app->window()), c.toLatin1());
    EXPECT_EQ(forms.editor()->text(), kDate);
    live::key(live.app->window(), Qt::Key_Return);
    ASSERT_TRUE(live::waitUntil([&] { return forms.editor() == nullptr; }));
    EXPECT_EQ(fieldNamed(*s.document(), "Birthday")->value, kDate);
    EXPECT_FALSE(s.message().has_value()) << s.message().value_or(QString()).toStdString();
    QTest::qWait(300);
    test::keepImage(live.app->window()->grab().toImage(), "form-filled");

    // The keyboard alone reaches the other kinds of field: Tab from the page goes through the
    // text fields in the page's order to the first radio button, which gets the focus ring;
    // Space selects it as a click does, and Escape takes the ring away.
    for (const char* name : {"Last Name", "First Name", "Birthday"}) {
        live::key(live.app->window(), Qt::Key_Tab);
        ASSERT_TRUE(live::waitUntil([&] { return forms.editor() && forms.editor()->field().name == name; })) << name;
    }
    live::key(live.app->window(), Qt::Key_Tab);
    ASSERT_TRUE(live::waitUntil([&] { return forms.focused().has_value(); }));
    EXPECT_EQ(forms.editor(), nullptr);
    EXPECT_EQ(surface.fields().widgets()[size_t(*forms.focused())].name, "female");
    EXPECT_TRUE(surface.hasFocus());
    live::key(live.app->window(), Qt::Key_Space);
    ASSERT_TRUE(live::waitUntil([&] { return fieldNamed(*s.document(), "female")->value == "1"; }));
    EXPECT_TRUE(forms.focused().has_value()) << "selecting took the ring away";
    live::key(live.app->window(), Qt::Key_Escape);
    EXPECT_FALSE(forms.focused().has_value());
    EXPECT_EQ(fieldNamed(*s.document(), "Birthday")->value, kDate) << "Tab through the fields changed one";

    // A third field typed into and left open: Ctrl+S keeps what was typed.
    QRectF last;
    for (const PDFFormField& w : surface.fields().widgets())
        if (w.name == "Last Name")
            last = w.bounds.normalized();
    const QPointF lastCentre = surface.pageToWidget().map(last.center());
    live::click(&surface, QPoint(int(std::lround(lastCentre.x())), int(std::lround(lastCentre.y()))));
    ASSERT_TRUE(live::waitUntil([&] { return forms.editor() && forms.editor()->input()->hasFocus(); }));
    QInputMethodEvent surname;
    surname.setCommitString(QStringLiteral("李"));
    QApplication::sendEvent(QApplication::focusWidget(), &surname);

    // Ctrl+S exports a verified copy.
    QTemporaryDir folder;
    const QString copy = folder.filePath("表单 - 已填写.pdf");
    live.desktop.savePanelAnswers.push_back(copy);
    live::key(live.app->window(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(live.desktop.savePanels.size(), 1u) << "Ctrl+S did not ask where to export";
    ASSERT_TRUE(live::waitUntil([&] { return QFileInfo::exists(copy); }));

    auto document = PDFDocument::fromFile(copy);
    ASSERT_TRUE(document);
    EXPECT_EQ(fieldNamed(*document, "First Name")->value, kName);
    EXPECT_EQ(fieldNamed(*document, "Birthday")->value, kDate);
    EXPECT_EQ(fieldNamed(*document, "Last Name")->value, QStringLiteral("李"));
    EXPECT_EQ(fieldNamed(*document, "female")->value, "1");
    EXPECT_EQ(forms.editor(), nullptr);

    // The copy draws the Chinese name in its field: ink where the field is, and not the ink of
    // the name it had before.
    auto original = PDFDocument::fromFile(test::corpusPath(kForm));
    ASSERT_TRUE(original);
    constexpr double scale = 4;
    const double height = document->pageAt(0)->boundsForBox(PDFBox::Crop).height();
    const QRect area = test::toPixels(first, height, scale);
    const QImage filled = renderPageImage(*document->pageAt(0), scale, 1);
    const QImage before = renderPageImage(*original->pageAt(0), scale, 1);
    test::keepImage(filled.copy(area.adjusted(-20, -20, 20, 20)), "form-filled-copy");
    EXPECT_GT(inked(filled, area), 40) << "the name is not drawn";
    EXPECT_NE(filled.copy(area), before.copy(area)) << "the field still shows its old value";
}

}  // namespace
}  // namespace quor
