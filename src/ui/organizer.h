// Organizer: the page grid of the organising mode, filling the area under the header: the
// toolbar (counts, page actions, column buttons), the grid of page cells, and a footer line
// with the gestures. It keeps the number of columns (4 when the organising mode begins, 2 to
// 6); everything else it reads from the Workspace and changes through its commands, so the
// grid follows edits, undo and redo at once.
//
// Ownership: a child of the WorkspaceView; the Workspace outlives it. Sizes in points.
// Threading: UI thread. Nothing throws.
#pragma once

#include <QWidget>

namespace quor {

class OrganizerGrid;
class OrganizerToolbar;
class Workspace;

class Organizer : public QWidget {
    Q_OBJECT

public:
    static constexpr int initialDensity = 4;
    static constexpr int footerHeight = 38;

    explicit Organizer(Workspace& s, QWidget* parent = nullptr);

    int density() const { return density_; }
    // Keeps density within the toolbar's limits.
    void setDensity(int density);

    OrganizerToolbar* toolbar() const { return toolbar_; }
    OrganizerGrid* grid() const { return grid_; }
    static QString footerText();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Footer;

    Workspace& s_;
    OrganizerToolbar* toolbar_;
    OrganizerGrid* grid_;
    Footer* footer_;
    int density_ = initialDensity;
};

}  // namespace quor
