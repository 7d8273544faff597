// Header: the 64-point bar across the top of the window, as wide as the window (its own
// width is the window width W). Three sections side by side: on the left the space for the
// window's own controls, the sidebar toggle (not when organising), the open button, the logo
// with its hairline and the document's file menu; in the middle the mode tabs, centred; on the
// right undo and redo (while either is possible), the appearance and search toggles, the
// right-column toggle (annotate and sign only) and the export menu.
//
// Compact below W = 1190 (no hysteresis): the tab row is 307 wide instead of 440, the tab icons,
// the logo, its hairline and the hairline after undo and redo are hidden, and the right
// section's spacing is 2 instead of 7. The two side sections are (W - tab row) / 2 wide each,
// so a long document name is shortened inside its section and never moves the tabs.
//
// Every control runs a Workspace command or sets a Workspace property, and follows the
// Workspace's change signals; the header keeps no state of its own beyond the tab capsule's
// animation. The logo is the resources folder's "Quor.svg", read once per process; without it
// the slot stays an empty 19-point square.
// Ownership: the Workspace must outlive the header. Coordinates: the header's own, in points.
// Threading: UI thread. Nothing throws.
#pragma once

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QMenu;

namespace quor {

class Action;
class ExportMenu;
class ExportMenuButton;
class FileMenu;
class FileMenuButton;
class Line;
class ModeTabs;
class Workspace;

class Header : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 64;
    static constexpr int kCompactBelow = 1190;

    explicit Header(Workspace& s, QWidget* parent = nullptr);

    // The layout for a window width.
    static bool isCompact(int width) { return width < kCompactBelow; }
    static int tabRowWidth(bool compact) { return compact ? 307 : 440; }
    bool compact() const { return compact_; }

    // The parts, for the window's tests.
    QWidget* leftSection() const { return left_; }
    QWidget* rightSection() const { return right_; }
    ModeTabs* tabs() const { return tabs_; }
    Action* sidebarToggle() const { return sidebarToggle_; }
    Action* openButton() const { return open_; }
    Line* logoLine() const { return logoLine_; }
    QWidget* logo() const { return logo_; }
    FileMenuButton* fileButton() const { return fileButton_; }
    FileMenu* fileMenu() const { return fileMenu_; }
    Action* undoButton() const { return undo_; }
    Action* redoButton() const { return redo_; }
    Line* undoLine() const { return undoLine_; }
    Action* appearanceToggle() const { return appearance_; }
    Action* searchToggle() const { return search_; }
    Action* inspectorToggle() const { return inspector_; }
    ExportMenuButton* exportButton() const { return exportButton_; }
    ExportMenu* exportMenu() const { return exportMenu_; }
    // The right section's spacing between its controls.
    int rightSpacing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLeft();
    void buildRight();
    void followWidth();
    void followMode();
    void followHistory();
    void followAppearance();

    Workspace& s_;
    bool compact_ = false;
    QWidget* left_;
    ModeTabs* tabs_;
    QWidget* right_;
    QHBoxLayout* rightRow_ = nullptr;

    Action* sidebarToggle_ = nullptr;
    Action* open_ = nullptr;
    Line* logoLine_ = nullptr;
    QWidget* logo_ = nullptr;
    FileMenuButton* fileButton_ = nullptr;
    FileMenu* fileMenu_ = nullptr;
    Action* undo_ = nullptr;
    Action* redo_ = nullptr;
    Line* undoLine_ = nullptr;
    Action* appearance_ = nullptr;
    Action* search_ = nullptr;
    Action* inspector_ = nullptr;
    ExportMenuButton* exportButton_ = nullptr;
    ExportMenu* exportMenu_ = nullptr;
};

}  // namespace quor
