// FormFiller: filling in the form fields of the shown page from the page surface. A press on a
// fillable field (the surface's fieldPressed) opens a FieldEditor over a text field, toggles a
// check box (its on state <-> "Off"), selects a radio button's own on state, or pops up a menu
// of a combo or list box's options. Every value goes through Workspace::fillField: one undoable
// edit; an unchanged value makes no edit; a refusal is the workspace's notice.
//
// Tab and Shift+Tab in an editor commit it and open the next or previous text field in page
// order (page by page, widgets in the page's order), turning to its page or scrolling it into
// view; past the last field it starts again at the first, as form dialogs do. With the page
// focused and no editor open (read and fill-and-sign modes), Tab opens the first text field on
// the shown page or after it and Shift+Tab the last one on it or before it, in the same order
// and wrapping the same way; a document without text fields leaves Tab to move the keyboard
// focus on. Only text fields are in this order: check boxes, radio buttons and choices are
// filled with the mouse.
//
// On a turned page, or for a widget turned by its own /MK /R, the editor reads along the field
// as its text is drawn (see FieldEditor's turn).
//
// The editor follows the canvas: on every layout it is laid again over its field (zoom,
// scroll); when its page is no longer shown or fields are no longer shown (another mode) it is
// committed and closed.
//
// Ownership: a child of the canvas; the Workspace and the surface must outlive it.
// Threading: UI thread. Nothing throws.
#pragma once

#include "ui/field_editor.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QMenu;
class QTransform;

namespace quor {

class PaperSurface;
class PDFPage;
class Workspace;

class FormFiller : public QObject {
    Q_OBJECT

public:
    FormFiller(Workspace& workspace, PaperSurface& surface, QObject* parent = nullptr);

    // The open editor, or nullptr.
    FieldEditor* editor() const { return editor_; }
    // The open menu of a choice field's options, or nullptr.
    QMenu* choiceMenu() const;

    // Fills in the widget at this index of the surface's fields as a press on it does.
    void press(int widget);
    // Opens the editor over the text widget at this index of the surface's fields.
    void open(int widget);
    // Lays the editor again after a new layout, or commits and closes it (see above).
    void follow();
    // Closes the open editor, applying its text when commit is set.
    void close(bool commit);
    // Opens the first text field on the shown page or after it (forward), or the last one on
    // it or before it, as Tab and Shift+Tab on the page do; false when none was opened.
    bool enter(bool forward);

    // The clockwise turn (0, 90, 180, 270) of the field's text on screen: the widget's own turn
    // with the page's, as drawn through pageToWidget.
    static int screenTurn(const PDFFormField& field, const QTransform& pageToWidget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Place {
        int page = 0;
        int widget = 0;
    };
    // Every text field one can type in, in page order (pages, then each page's widgets).
    std::vector<Place> textFields() const;
    // Shows the field's page (scrolled to it when it is out of view) and opens its editor.
    void openAt(const Place& place);
    void finished(FieldEditor::End end);
    void advance(bool forward);
    void popUpChoices(int widget);
    void placeEditor();

    Workspace& workspace_;
    PaperSurface& surface_;
    QPointer<FieldEditor> editor_;
    std::weak_ptr<PDFPage> editorPage_;
    int editorWidget_ = -1;
    QPointer<QMenu> menu_;
};

}  // namespace quor
