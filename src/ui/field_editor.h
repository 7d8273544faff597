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
// Ownership: a child of the surface it is laid over. Coordinates: the geometry is in the
// surface's widget pixels. Threading: UI thread. Nothing throws.
#pragma once

#include "engine/pdf_form.h"

#include <QRectF>
#include <QWidget>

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

    FieldEditor(const PDFFormField& field, QWidget* surface);

    const PDFFormField& field() const { return field_; }
    // The text typed so far.
    QString text() const;
    // The widget that takes the keyboard (the QLineEdit or the plain text editor).
    QWidget* input() const;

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
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    bool done_ = false;
};

}  // namespace quor
