// Shared setup of the form filling tests: a generated or corpus form in a real Workspace
// (answered by a ScriptedDesktop) shown in a DocCanvas of 1000 x 800, active on the offscreen
// platform, in fill-and-sign mode with the text selection tool; and the fields as the page
// surface shows them and as the document holds them.
#pragma once

#include "support/scripted_desktop.h"
#include "ui/doc_canvas.h"
#include "ui/field_editor.h"
#include "ui/form_filler.h"
#include "ui/paper_surface.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include "engine/pdf_document.h"
#include "engine/pdf_form.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quor::uitest {

class FormCanvasTest : public ::testing::Test {
public:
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

}  // namespace quor::uitest
