// ToolRail: the floating column of the current mode's tools beside the page. In annotate
// mode: select, highlight, underline, note, box and text, with a hairline after select, then
// a hairline and the colour dot, whose popover picks the colour of new marks (or, with the
// text tool, the writing colour). In sign mode: text, date, check mark and signature.
//
// Choosing a tool sets the workspace's tool, drops the quick text selection and, in sign mode,
// opens the right column. The rail follows mode (its buttons are rebuilt), tool, the palette
// index and the writing colour. The popover is a top-level popup owned by the rail; it closes
// when the rail is hidden or the mode changes.
// Constructed with the Workspace it shows, which must outlive it. Sizes in points; the parent
// places the rail by its sizeHint. Threading: UI thread.
#pragma once

#include "model/tool.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace quor {

class SwatchPopover;
class Workspace;

class ToolRail : public QWidget {
    Q_OBJECT

public:
    explicit ToolRail(Workspace& s, QWidget* parent = nullptr);

    // The tools offered in a mode, top to bottom.
    static QList<Tool> tools(bool annotating);
    // The tooltip of a tool's button: its title, " · " and its hint.
    static QString tooltip(Tool tool);

    // The rail's buttons, in order; the colour dot exists in annotate mode only.
    const QList<QAbstractButton*>& toolButtons() const { return buttons_; }
    QAbstractButton* colorButton() const { return colorButton_; }
    // The colour popover, while it is open.
    SwatchPopover* popover() const;
    bool choosing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void choose(Tool tool);
    void showTool();
    void showColors();
    void toggleChoosing();

    Workspace& s_;
    QVBoxLayout* stack_;
    QList<QAbstractButton*> buttons_;
    QList<QWidget*> parts_;
    QAbstractButton* colorButton_ = nullptr;
    SwatchPopover* popover_;
};

}  // namespace quor
