// Chinese typed through an input method reaches every text field of the window: the search
// field, the page number field, the text tool's field and the editors of form fields (one
// line and several lines). (The note and prompt dialogs are checked with the desktop
// services.)
#include "engine/pdf_document.h"
#include "engine/pdf_form.h"
#include "support/form_fixture.h"
#include "support/input_method.h"
#include "support/scripted_desktop.h"
#include "ui/doc_canvas.h"
#include "ui/field_editor.h"
#include "ui/fill_sign_panel.h"
#include "ui/form_filler.h"
#include "ui/inspector.h"
#include "ui/page_controls.h"
#include "ui/pager.h"
#include "ui/paper_surface.h"
#include "ui/search_panel.h"
#include "ui/sidebar.h"
#include "ui/workspace_view.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace quor {
namespace {

using testing::composeChinese;

// Both tests send a composition to a real widget that has the focus, then read the result where
// the program uses it: the search query, the page index, the signing text or the form values in
// the document. The first walks through one whole window, the second clicks form fields on a
// canvas. The resource directory is shared by the whole process, so each test sets it before
// creating a workspace and clears it after its widgets are gone.
TEST(InputMethod, EveryTextFieldOfTheWindowKeepsComposedChinese)
{
    WorkspaceResources::setDirectory(QUOR_RESOURCES_DIR);
    ScriptedDesktop desktop;
    Workspace s(desktop);
    {
        WorkspaceView view(s);
        view.resize(1400, 900);
        // A widget reports focus only in the active window, so the focus checks below depend on
        // this.
        ASSERT_TRUE(uitest::showActive(view));

        s.beginSearch();
        QLineEdit* search = view.sidebar()->searchPanel()->field();
        // Focus may arrive only after further events, so it is waited for instead of checked once.
        ASSERT_TRUE(uitest::waitUntil([&] { return search->hasFocus(); }));
        {
            SCOPED_TRACE("search");
            composeChinese(search, QStringLiteral("潮线"));
        }
        // The committed words are searched for, as typed words are.
        EXPECT_EQ(s.find().query(), QStringLiteral("潮线"));
        s.endSearch();

        Pager* pager = view.pageControls()->pager();
        QTest::mouseClick(pager->numberButton(), Qt::LeftButton);
        ASSERT_TRUE(pager->typing());
        // Removes the number already in the field, so the composed one replaces it instead of
        // joining it.
        pager->field()->clear();
        {
            SCOPED_TRACE("page number");
            composeChinese(pager->field(), QStringLiteral("3"));
        }
        QTest::keyClick(pager->field(), Qt::Key_Return);
        // The field counts pages from 1 and pageIndex() from 0, so a typed 3 gives 2.
        EXPECT_EQ(s.pageIndex(), 2);

        s.setMode(Mode::sign);
        QLineEdit* text = view.inspector()->fillTools()->textField();
        text->setFocus();
        {
            SCOPED_TRACE("text tool");
            composeChinese(text);
        }
        // No Return is sent: the committed text must reach the signing state by itself.
        EXPECT_EQ(s.signing().text(), QStringLiteral("张三"));
    }
    WorkspaceResources::setDirectory({});
}

TEST(InputMethod, FormFieldEditorsKeepComposedChinese)
{
    WorkspaceResources::setDirectory(QUOR_RESOURCES_DIR);
    ScriptedDesktop desktop;
    {
        Workspace s(desktop, PDFDocument::fromData(test::formFixture()), QStringLiteral("/tmp/表单.pdf"));
        s.setMode(Mode::sign);
        DocCanvas canvas(s);
        canvas.resize(1000, 800);
        ASSERT_TRUE(uitest::showActive(canvas));
        PaperSurface& surface = *canvas.surface();
        for (const char* name : {"auto", "notes"}) {
            SCOPED_TRACE(name);
            // Looked up again in each round, since the previous one wrote a value into the
            // document.
            const auto& widgets = surface.fields().widgets();
            const auto it = std::find_if(widgets.begin(), widgets.end(),
                                         [&](const PDFFormField& w) { return w.name == name; });
            ASSERT_NE(it, widgets.end());
            // The bounds are in page coordinates, so the centre is mapped to the widget before the
            // click.
            QTest::mouseClick(&surface, Qt::LeftButton, {},
                              surface.pageToWidget().map(it->bounds.center()).toPoint());
            FieldEditor* editor = canvas.forms()->editor();
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(editor->input()->hasFocus());
            composeChinese(editor->input());
            // Return with the modifier closes the editor of either field. The editor pointer must
            // not be used after this.
            QTest::keyClick(editor->input(), Qt::Key_Return, Qt::ControlModifier);
            EXPECT_EQ(canvas.forms()->editor(), nullptr);
            // The values are read back from the document, which shows that the text was stored and
            // not just displayed.
            for (const PDFFormField& f : formFields(*s.document())) {
                if (f.name == name) {
                    EXPECT_EQ(f.value, QStringLiteral("张三"));
                }
            }
        }
    }
    WorkspaceResources::setDirectory({});
}

}  // namespace
}  // namespace quor
