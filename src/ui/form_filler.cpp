/*
 * Turns presses and keys on the page surface into edits of form fields. A text field gets an
 * editor laid over it; the other kinds take the focus ring and change at once or after a menu
 * choice. A field is addressed by its index in its page's widget list, paired with a page index
 * where keys move between fields. Each such move brings its target into view before opening or
 * ringing it. An edit may redraw the page, so widget lists are read again after one.
 */
#include "ui/form_filler.h"

#include "engine/pdf_page.h"
#include "ui/form_field_overlay.h"
#include "ui/menu_style.h"
#include "ui/paper_surface.h"
#include "workspace/workspace.h"

#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quor {

namespace {

const QString kOff = QStringLiteral("Off");

}  // namespace

FormFiller::FormFiller(Workspace& workspace, PaperSurface& surface, QObject* parent)
    : QObject(parent), workspace_(workspace), surface_(surface)
{
    connect(&surface, &PaperSurface::fieldPressed, this, &FormFiller::press);
    surface.installEventFilter(this);
}

// Maps the text direction as a vector and reads its angle on screen; taking off the mapped origin
// removes the transform's shift. For a field turned 90 on an upright page, (0, 1) maps to a vector
// pointing up the screen, atan2 gives -90, the quarter is -1 and the result 270.
int FormFiller::screenTurn(const PDFFormField& field, const QTransform& pageToWidget)
{
    // The direction the field's text runs in page space (anticlockwise from +x by its own
    // turn), taken to the screen: the page's turn and the flip to y down come with it.
    const double radians = field.rotation * std::numbers::pi / 180.0;
    const QPointF origin = pageToWidget.map(QPointF(0, 0));
    const QPointF along = pageToWidget.map(QPointF(std::cos(radians), std::sin(radians))) - origin;
    const double degrees = std::atan2(along.y(), along.x()) * 180.0 / std::numbers::pi;  // clockwise, y down
    const int quarter = int(std::lround(degrees / 90.0));
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // remainder: -1 becomes 3, and -2 becomes 2.
    return ((quarter % 4 + 4) % 4) * 90;
}

QMenu* FormFiller::choiceMenu() const
{
    // A closed menu lingers until its deferred deletion.
    return menu_ && menu_->isVisible() ? menu_.data() : nullptr;
}

void FormFiller::press(int widget)
{
    const auto& widgets = surface_.fields().widgets();
    if (widget < 0 || widget >= int(widgets.size()) || !FormFieldOverlay::fillable(widgets[size_t(widget)]))
        return;
    // A copy, because ringing or filling the field may bring a redraw that replaces the list the
    // reference points into.
    const PDFFormField field = widgets[size_t(widget)];
    const QString on = field.options.empty() ? QStringLiteral("Yes") : field.options.front();
    // A field filled in without an editor holds the keyboard from now on: Tab, Space and the
    // arrows go on from it.
    if (!FormFieldOverlay::typed(field))
        surface_.setFocusedField(widget);
    switch (field.type) {
    case FormFieldType::Text:
        open(widget);
        return;
    case FormFieldType::CheckBox:
        // An empty value counts as off. With options {"Ja"}, presses take the value from empty to
        // "Ja", then to "Off", then back.
        workspace_.fillField(field.name, field.value.isEmpty() || field.value == kOff ? on : kOff);
        return;
    case FormFieldType::RadioButton:
        // A radio button is turned off only by choosing another of its group.
        if (field.value != on)
            workspace_.fillField(field.name, on);
        return;
    case FormFieldType::ComboBox:
    case FormFieldType::ListBox:
        popUpChoices(widget);
        return;
    case FormFieldType::PushButton:
    case FormFieldType::Signature:
        return;
    }
}

// Returns while the menu is still open; the edit is made later, in an entry's triggered handler.
// The handlers therefore capture copies, not references into the widget list. The index must
// already be checked, as press() does.
void FormFiller::popUpChoices(int widget)
{
    const PDFFormField field = surface_.fields().widgets()[size_t(widget)];
    if (menu_)
        menu_->close();
    auto* menu = new QMenu(&surface_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    styleMenu(*menu);
    for (size_t i = 0; i < field.options.size(); ++i) {
        const QString& option = field.options[i];
        // The text the form shows for the option; its export value when it has none.
        QAction* action = menu->addAction(i < field.optionLabels.size() ? field.optionLabels[i] : option);
        action->setCheckable(true);
        if (field.multiSelect) {
            // A list that takes several options: each choice turns its option on or off.
            const bool chosen = std::find(field.values.begin(), field.values.end(), option) != field.values.end();
            action->setChecked(chosen);
            // The new selection is worked out from the state the menu was opened with and sent
            // whole, in option order. With options A, B, C and A, C chosen, picking B sends A, B,
            // C; picking C sends A.
            connect(action, &QAction::triggered, this, [this, field, option, chosen] {
                std::vector<QString> choices;
                for (const QString& o : field.options) {
                    const bool wasChosen = std::find(field.values.begin(), field.values.end(), o) != field.values.end();
                    if (o == option ? !chosen : wasChosen)
                        choices.push_back(o);
                }
                workspace_.fillFieldChoices(field.name, choices);
            });
            continue;
        }
        action->setChecked(option == field.value);
        connect(action, &QAction::triggered, this, [this, name = field.name, option, current = field.value] {
            if (option != current)
                workspace_.fillField(name, option);
        });
    }
    menu_ = menu;
    const QRectF r = surface_.pageToWidget().mapRect(field.bounds.normalized());
    menu->popup(surface_.mapToGlobal(QPoint(int(r.left()), int(r.bottom()) + 1)));
}

// Replaces the open editor, if there is one. The checks come before close(true), so a request for
// a widget that cannot be typed in leaves the present editor alone.
void FormFiller::open(int widget)
{
    const auto& widgets = surface_.fields().widgets();
    const auto& state = surface_.state();
    if (!state || widget < 0 || widget >= int(widgets.size()) || !FormFieldOverlay::typed(widgets[size_t(widget)]))
        return;
    close(true);
    // Committing may have drawn the page anew; the widget list keeps its order.
    if (widget >= int(surface_.fields().widgets().size()))
        return;
    const PDFFormField& field = surface_.fields().widgets()[size_t(widget)];
    auto* editor = new FieldEditor(field, &surface_, screenTurn(field, surface_.pageToWidget()));
    editor_ = editor;
    editorPage_ = surface_.state()->page;
    editorWidget_ = widget;
    connect(editor, &FieldEditor::finished, this, &FormFiller::finished);
    // Laid over the field before it is shown, so it does not flash up elsewhere; focus comes last
    // because a hidden widget cannot take it at once.
    placeEditor();
    editor->show();
    editor->raise();
    editor->takeFocus();
}

void FormFiller::placeEditor()
{
    const auto& state = surface_.state();
    if (!editor_ || !state)
        return;
    const QRectF r = surface_.pageToWidget().mapRect(editor_->field().bounds.normalized());
    editor_->place(r, state->scale);
}

// Either moves the editor along or ends it. A page that has been destroyed locks to null, which
// differs from the shown page and so ends it too.
void FormFiller::follow()
{
    if (!editor_)
        return;
    const auto& state = surface_.state();
    // A page turned while its field was being typed in closes the editor as well: the text
    // now runs another way on screen.
    if (!state || !state->fields || state->page != editorPage_.lock()
        || screenTurn(editor_->field(), surface_.pageToWidget()) != editor_->turn()) {
        close(true);
        return;
    }
    placeEditor();
}

// The members are cleared before anything else happens, so a nested close() or follow(), set off
// by the focus change or the edit, finds no editor and returns.
void FormFiller::close(bool commit)
{
    FieldEditor* editor = editor_;
    if (!editor)
        return;
    const std::shared_ptr<PDFPage> page = editorPage_.lock();
    editor_ = nullptr;
    editorWidget_ = -1;
    editorPage_.reset();
    const PDFFormField field = editor->field();
    const QString text = editor->text();
    // Read before hide(), which would take the focus away. The surface gets the keyboard only if
    // the editor held it, so another control keeps its focus.
    const bool hadFocus = editor->input()->hasFocus();
    editor->detach();
    if (hadFocus)
        surface_.setFocus(Qt::OtherFocusReason);
    editor->hide();
    // Deferred because this can run inside the editor's own finished signal, where deleting it at
    // once would destroy the object still emitting.
    editor->deleteLater();
    // A field of a document that has been closed meanwhile is left alone.
    if (commit && text != field.value && page && workspace_.session().record(*page))
        workspace_.fillField(field.name, text);
}

void FormFiller::finished(FieldEditor::End end)
{
    switch (end) {
    case FieldEditor::End::Commit:
        close(true);
        return;
    case FieldEditor::End::Cancel:
        close(false);
        return;
    case FieldEditor::End::Next:
    case FieldEditor::End::Previous:
        advance(end == FieldEditor::End::Next);
        return;
    }
}

// Reads the widgets of all pages anew on each call. The widget number counts unfillable widgets
// too: a page 0 with a push button and then a text field yields only {0, 1}, the index open() and
// press() expect.
std::vector<FormFiller::Place> FormFiller::fillableFields() const
{
    std::vector<Place> places;
    const auto& pages = workspace_.session().pages();
    for (int p = 0; p < int(pages.size()); ++p) {
        const std::vector<PDFFormField> widgets = formWidgets(*pages[size_t(p)]->pdf());
        for (int w = 0; w < int(widgets.size()); ++w)
            if (FormFieldOverlay::fillable(widgets[size_t(w)]))
                places.push_back({p, w});
    }
    return places;
}

std::optional<int> FormFiller::focused() const
{
    return surface_.focusedField();
}

// Checks the place against the session as it stands. The page has to be shown first, because
// open() and setFocusedField() take an index on the shown page.
bool FormFiller::visit(const Place& place)
{
    const auto& pages = workspace_.session().pages();
    if (place.page < 0 || place.page >= int(pages.size()))
        return false;
    const std::vector<PDFFormField> widgets = formWidgets(*pages[size_t(place.page)]->pdf());
    if (place.widget < 0 || place.widget >= int(widgets.size()))
        return false;
    const PDFFormField& field = widgets[size_t(place.widget)];
    if (!FormFieldOverlay::fillable(field))
        return false;
    // Show its page, or scroll it into view on the shown page.
    const QRectF bounds = field.bounds.normalized();
    if (place.page != workspace_.pageIndex()) {
        workspace_.go(place.page, bounds);
    } else {
        const QRectF shown = surface_.pageToWidget().mapRect(bounds);
        if (!QRectF(surface_.rect()).contains(shown))
            workspace_.go(place.page, bounds);
    }
    if (FormFieldOverlay::typed(field)) {
        open(place.widget);
        return editor_ != nullptr;
    }
    // Keyboard focus goes first, since the surface drops the ring when the focus is elsewhere.
    surface_.setFocus(Qt::TabFocusReason);
    surface_.setFocusedField(place.widget);
    return surface_.focusedField() == place.widget;
}

void FormFiller::step(const Place& from, bool forward)
{
    const std::vector<Place> places = fillableFields();
    const auto at = std::find_if(places.begin(), places.end(), [&](const Place& place) {
        return place.page == from.page && place.widget == from.widget;
    });
    if (at == places.end())
        return;
    const int count = int(places.size());
    const int current = int(at - places.begin());
    // Wraps at both ends: with 5 places, backward from 0 gives (-1 % 5 + 5) % 5 = 4, and forward
    // from 4 gives 5 % 5 = 0.
    visit(places[size_t(((current + (forward ? 1 : -1)) % count + count) % count)]);
}

void FormFiller::stepInGroup(const Place& from, bool forward)
{
    const auto& pages = workspace_.session().pages();
    if (from.page < 0 || from.page >= int(pages.size()))
        return;
    const std::vector<PDFFormField> fromWidgets = formWidgets(*pages[size_t(from.page)]->pdf());
    if (from.widget < 0 || from.widget >= int(fromWidgets.size()))
        return;
    const PDFFormField& field = fromWidgets[size_t(from.widget)];
    if (field.type != FormFieldType::RadioButton || !FormFieldOverlay::fillable(field))
        return;
    // The group's buttons in the Tab order, wherever they lie.
    std::vector<Place> group;
    int current = -1;
    for (int p = 0; p < int(pages.size()); ++p) {
        const std::vector<PDFFormField> widgets = p == from.page ? fromWidgets : formWidgets(*pages[size_t(p)]->pdf());
        for (int w = 0; w < int(widgets.size()); ++w) {
            const PDFFormField& other = widgets[size_t(w)];
            if (other.type != FormFieldType::RadioButton || other.name != field.name
                || !FormFieldOverlay::fillable(other))
                continue;
            if (p == from.page && w == from.widget)
                current = int(group.size());
            group.push_back({p, w});
        }
    }
    const int count = int(group.size());
    if (current < 0 || count < 2)
        return;
    const Place& target = group[size_t(((current + (forward ? 1 : -1)) % count + count) % count)];
    // press() acts on the shown page, so it may run only after a visit that succeeded in showing
    // the target.
    if (visit(target))
        press(target.widget);
}

void FormFiller::advance(bool forward)
{
    // Noted before close(), which resets both members. The page's index is looked up after the
    // commit, in the session as it then stands.
    const std::shared_ptr<PDFPage> page = editorPage_.lock();
    const int from = editorWidget_;
    close(true);
    if (!page)
        return;
    if (const auto record = workspace_.session().record(*page))
        step({record->index, from}, forward);
}

bool FormFiller::enter(bool forward)
{
    const auto& state = surface_.state();
    if (editor_ || !state || !state->fields)
        return false;
    const std::vector<Place> places = fillableFields();
    if (places.empty())
        return false;
    // The first field on the shown page or after it; backwards the last on it or before it;
    // past either end of the document, the other end.
    const int page = workspace_.pageIndex();
    // Starts from the wrapped answer and replaces it when a field lies the wanted way. With fields
    // on pages 0 and 3, forward from page 1 finds 3, and from page 4 falls back to 0.
    Place target = forward ? places.front() : places.back();
    if (forward) {
        const auto at = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.page >= page; });
        if (at != places.end())
            target = *at;
    } else {
        const auto at = std::find_if(places.rbegin(), places.rend(), [&](const Place& p) { return p.page <= page; });
        if (at != places.rend())
            target = *at;
    }
    return visit(target);
}

// Only decides and changes nothing, because eventFilter() may ask it twice for one key: at the
// shortcut stage and again at the press. Without a ring it claims no key.
std::optional<FormFiller::FieldKey> FormFiller::fieldKey(const QKeyEvent& key) const
{
    const std::optional<int> ringed = surface_.focusedField();
    if (!ringed)
        return std::nullopt;
    const PDFFormField& field = surface_.fields().widgets()[size_t(*ringed)];
    const bool choice = field.type == FormFieldType::ComboBox || field.type == FormFieldType::ListBox;
    // Qt sets the keypad modifier on keypad keys and, on macOS, on the arrows; left in, it would
    // make a plain arrow look modified.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Tab:
        if (mods & ~Qt::ShiftModifier)
            return std::nullopt;
        return mods & Qt::ShiftModifier ? FieldKey::Previous : FieldKey::Next;
    case Qt::Key_Backtab:
        if (mods & ~Qt::ShiftModifier)
            return std::nullopt;
        return FieldKey::Previous;
    case Qt::Key_Escape:
        return mods ? std::nullopt : std::optional(FieldKey::Leave);
    case Qt::Key_Space:
        // As a click does: a check box toggles, a radio button is selected, a choice opens.
        return mods ? std::nullopt : std::optional(FieldKey::Press);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return mods || !choice ? std::nullopt : std::optional(FieldKey::Press);
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right: {
        // Has to come before the test below, which turns modified arrows away.
        if (key.key() == Qt::Key_Down && choice && mods == Qt::KeyboardModifiers(Qt::AltModifier))
            return FieldKey::Press;
        if (mods)
            return std::nullopt;
        // Hold uses the key up without effect, whereas nullopt would pass the arrow on to the
        // page.
        if (field.type != FormFieldType::RadioButton)
            return FieldKey::Hold;
        const bool back = key.key() == Qt::Key_Up || key.key() == Qt::Key_Left;
        return back ? FieldKey::GroupPrevious : FieldKey::GroupNext;
    }
    default:
        return std::nullopt;
    }
}

void FormFiller::act(FieldKey key)
{
    const std::optional<int> ringed = surface_.focusedField();
    const auto& state = surface_.state();
    if (!ringed || !state || !state->page)
        return;
    switch (key) {
    case FieldKey::Next:
    case FieldKey::Previous: {
        const auto record = workspace_.session().record(*state->page);
        // Taken off before the move because open() does not clear the ring itself, and the next
        // field may be a text field. The index survives in the local copy.
        surface_.setFocusedField(std::nullopt);
        if (record)
            step({record->index, *ringed}, key == FieldKey::Next);
        return;
    }
    case FieldKey::Press:
        press(*ringed);
        return;
    case FieldKey::Leave:
        surface_.setFocusedField(std::nullopt);
        return;
    case FieldKey::GroupNext:
    case FieldKey::GroupPrevious:
        if (const auto record = workspace_.session().record(*state->page))
            stepInGroup({record->index, *ringed}, key == FieldKey::GroupNext);
        return;
    case FieldKey::Hold:
        return;
    }
}

// Qt sends ShortcutOverride before it tries shortcuts; accepting it makes the same key arrive as a
// KeyPress, and only there does act() run. Acting at both stages would carry out one key twice.
bool FormFiller::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &surface_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<FieldKey> taken = fieldKey(*key);
        if (event->type() == QEvent::ShortcutOverride) {
            // The ringed field's keys are not the window's shortcuts.
            if (taken) {
                event->accept();
                return true;
            }
            return QObject::eventFilter(watched, event);
        }
        if (taken) {
            act(*taken);
            return true;
        }
        // Tab and Shift+Tab on the page (nothing open or ringed) enter the form; a document
        // without fillable fields lets the keyboard focus move on.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool tab = key->key() == Qt::Key_Tab && !(mods & ~Qt::ShiftModifier);
        const bool backtab = key->key() == Qt::Key_Backtab && !(mods & ~Qt::ShiftModifier);
        // Backtab goes backward, and so does Tab with Shift. If enter() fails, the event goes on
        // to its usual handling.
        if ((tab || backtab) && !surface_.focusedField() && enter(tab && !(mods & Qt::ShiftModifier)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quor
