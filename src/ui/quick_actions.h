// QuickActions: the floating bar shown next to a confirmed text selection on the canvas:
// highlight (a Press button with a dot in the current mark colour), underline and copy.
// Highlight and underline mark the selection through the Workspace; copy puts its text on
// the clipboard, when the document allows copying, and clears the confirmed selection.
//
// Drawn as a rounded floating card (radius 14) with a soft shadow; sizes in points. The
// canvas creates the bar, places it (quick_action_layout.h) and hands it the selection.
// Ownership: a child of the canvas; the Workspace must outlive it. Threading: UI thread.
#pragma once

#include "engine/pdf_selection.h"

#include <QWidget>

#include <optional>

namespace quor {

class Action;
class Workspace;

class QuickActions : public QWidget {
    Q_OBJECT

public:
    explicit QuickActions(Workspace& workspace, QWidget* parent = nullptr);

    const std::optional<PDFSelection>& selection() const { return selection_; }
    void setSelection(const std::optional<PDFSelection>& selection) { selection_ = selection; }

    // The three actions, as a click on them runs them.
    void highlight();
    void underline();
    void copy();

    QWidget* highlightButton() const { return highlight_; }
    Action* underlineButton() const { return underline_; }
    Action* copyButton() const { return copy_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Workspace& workspace_;
    std::optional<PDFSelection> selection_;
    QWidget* highlight_ = nullptr;
    Action* underline_ = nullptr;
    Action* copy_ = nullptr;
};

}  // namespace quor
