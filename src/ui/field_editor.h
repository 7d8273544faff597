// FieldEditor: the in-place editor of one text field, laid exactly over the field's rectangle
// on the page surface: a one-line QLineEdit, or a plain text editor for a multi-line field.
// It opens with the field's value, all of it selected (typing replaces it), and keeps the
// field's maximum length. Input methods (pinyin and the like) work as in any Qt text field.
//
// Keys: Return commits a one-line field; in a multi-line field Return breaks the line and
// Ctrl+Return commits; Escape cancels; Tab and Shift+Tab commit and ask for the next or the
// previous field. Losing the keyboard to another part of the window commits as well (not to a
// popup or another application), and so does a window shortcut the editor does not take
// itself (Ctrl+S exports what was typed; Ctrl+Z stays the editor's own undo). The editor only reports how it ended (finished); the owner
// reads text() and applies it.
//
// Turned fields: when the field's text runs another way on screen than left to right (a turned
// page, a widget turned by /MK /R), the text editor lies in a small frameless, transparent
// QGraphicsView, turned by that angle, so that typing runs along the field as its text will be
// drawn. Keys, focus and input methods reach it through the view's scene as they reach any Qt
// text field.
//
// Ownership: a child of the surface it is laid over. Coordinates: the geometry is in the
// surface's widget pixels. Threading: UI thread. Nothing throws.
#pragma once

#include "engine/pdf_form.h"

#include <QPolygonF>
#include <QRectF>
#include <QWidget>

class QGraphicsProxyWidget;
class QGraphicsView;
class QLineEdit;
class QPlainTextEdit;

namespace quor {

class FieldEditor : public QWidget {
    Q_OBJECT

public:
    enum class End { Commit, Cancel, Next, Previous };

    // Smallest editor height in widget pixels: a field drawn smaller than a line of text still
    // gets an editor one can read (grown around the field's middle).
    static constexpr int kMinHeight = 16;

    // turn: how far the field's text is turned on screen, clockwise: 0, 90, 180 or 270.
    FieldEditor(const PDFFormField& field, QWidget* surface, int turn = 0);

    const PDFFormField& field() const { return field_; }
    int turn() const { return turn_; }
    // The text typed so far.
    QString text() const;
    // The widget that takes the keyboard (the QLineEdit or the plain text editor).
    QWidget* input() const;
    // Gives the keyboard to the text editor (through the turned view when there is one).
    void takeFocus();
    // The text editor's rectangle as it lies on screen, in this widget's coordinates: its
    // top left, top right, bottom right and bottom left corners as the text sees them (the
    // text starts at the first and runs towards the second).
    QPolygonF inputOutline() const;

    // Lays the editor over the field's rectangle, given in widget pixels, at the scale (view
    // points per page point) the page is drawn at; the font follows the field's size.
    void place(const QRectF& fieldRect, qreal scale);
    // The font size in widget pixels for the field at a scale.
    static qreal fontPixels(const PDFFormField& field, qreal scale);

    // Stops reporting; the owner closes the editor without it finishing again.
    void detach();

signals:
    void finished(FieldEditor::End end);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(End end);
    void keepMaxLength();

    PDFFormField field_;
    int turn_ = 0;
    QGraphicsView* view_ = nullptr;  // only for a turned field
    QGraphicsProxyWidget* proxy_ = nullptr;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    bool done_ = false;
};

}  // namespace quor
