// FormFiller: filling in the form fields of the shown page from the page surface. A press on a
// fillable field (the surface's fieldPressed) opens a FieldEditor over a text field, toggles a
// check box (its on state <-> "Off"), selects a radio button's own on state, or pops up a menu
// of a combo or list box's options. Every value goes through Workspace::fillField: one undoable
// edit; an unchanged value makes no edit; a refusal is the workspace's notice.
//
// Keyboard: every fillable field (text, check box, radio button, combo and list box that is not
// read-only; push buttons and signature fields are left out) is in one Tab order: page by page,
// on each page the widgets in the order of the page's annotation list (each radio button of a
// group is a stop of its own). Tab and Shift+Tab in an editor commit it and go to the next or
// previous field of any kind: a text field opens its editor, any other gets the keyboard, shown
// as a focus ring around it on the page (PaperSurface::focusedField). The field's page is
// turned to, or scrolled into view; past the last field it starts again at the first, as form
// dialogs do. With the page focused and nothing ringed or open (read and fill-and-sign modes),
// Tab goes to the first fillable field on the shown page or after it and Shift+Tab to the last
// one on it or before it, in the same order and wrapping the same way; a document without
// fillable fields lets Tab move the keyboard focus on.
//
// A ringed field takes these keys, through the same path as a click: Space toggles a check box
// or selects a radio button (one undoable edit); Space, Return or Alt+Down open a choice's menu
// under it; Tab and Shift+Tab move on; Escape takes the ring away. The arrow keys (without
// modifiers) belong to the ringed field, as they do to a focused button or box in a dialog:
// on a radio button, Up and Left ring the previous button of its group (the widgets of the same
// field name, in the Tab order, wrapping within the group) and Down and Right the next, and
// select it (one undoable edit each); on a check box or a choice they do nothing, so that a
// stray arrow neither turns the page nor loses the ring. Every other key is the page's (Page
// Up/Down turn the page, which takes the ring away as well); without a ring, Space, Return and
// the arrows are the page's as before.
//
// A click on a check box, radio button or choice fills it in as above and rings it, so that Tab,
// Space and the arrows go on from the clicked field; a choice keeps the ring while its menu is
// open and after it closes. A click on a text field opens its editor; a click elsewhere on the
// page takes the ring away. The ring follows zoom and scroll with the page; the surface drops it
// when its page is no longer shown, fields are no longer shown (another mode), and when the
// keyboard goes elsewhere.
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
#include <optional>
#include <vector>

class QKeyEvent;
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

    // Fills in the widget at this index of the surface's fields as a press on it does, ringing
    // a check box, radio button or choice (see above).
    void press(int widget);
    // Opens the editor over the text widget at this index of the surface's fields.
    void open(int widget);
    // Lays the editor again after a new layout, or commits and closes it (see above).
    void follow();
    // Closes the open editor, applying its text when commit is set.
    void close(bool commit);
    // Goes to the first fillable field on the shown page or after it (forward), or the last
    // one on it or before it, as Tab and Shift+Tab on the page do: opens its editor or rings
    // it; false when there was none.
    bool enter(bool forward);
    // The index in the surface's fields of the ringed field (see above), or nullopt.
    std::optional<int> focused() const;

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
    // Every fillable field, in page order (pages, then each page's widgets).
    std::vector<Place> fillableFields() const;
    // Shows the field's page (scrolled to it when it is out of view), then opens the editor of
    // a text field or rings any other; false when the place is not a fillable field.
    bool visit(const Place& place);
    void finished(FieldEditor::End end);
    // Commits the editor and goes to the next or previous field.
    void advance(bool forward);
    // Goes from the field at this place to the next or previous one in the Tab order.
    void step(const Place& from, bool forward);
    // Rings the next or previous radio button of the group of the one at this place, wrapping
    // within the group, and selects it.
    void stepInGroup(const Place& from, bool forward);
    // What a key on the page does to the ringed field; nullopt when it is not the field's.
    // Hold: the field's, and it does nothing.
    enum class FieldKey { Next, Previous, Press, Leave, GroupNext, GroupPrevious, Hold };
    std::optional<FieldKey> fieldKey(const QKeyEvent& key) const;
    void act(FieldKey key);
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
