// OrganizerToolbar: the bar above the organiser's grid: how many pages are selected and how
// many there are, select all / select none, the page actions (move the selected block earlier
// or later, rotate, delete, crop, extract, split, merge) and the two buttons that change the
// number of grid columns.
//
// Every action calls a Workspace command; which are enabled follows the selection and the page
// count (see enabled()), and which show their titles follows the width the organiser has
// (setAvailableWidth): the first five above 1320 points, "提取所选页" above 1160.
// The column count is the organiser's: the toolbar shows it (setDensity) and asks for another
// with densityRequested.
//
// Ownership: a child of the Organizer; the Workspace outlives it. Sizes in points.
// Threading: UI thread. Nothing throws.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <set>
#include <vector>

namespace quor {

class Action;
class ThemeLabel;
class Workspace;

class OrganizerToolbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 58;
    static constexpr int minDensity = 2;
    static constexpr int maxDensity = 6;
    // Wider than these, the first five page actions and the extract action show their titles.
    static constexpr int titledWidth = 1320;
    static constexpr int extractTitledWidth = 1160;

    enum class Command { earlier, later, rotateLeft, rotateRight, remove, crop, extract, split,
                         merge };

    explicit OrganizerToolbar(Workspace& s, QWidget* parent = nullptr);

    // Whether the command can run with this selection of a document of count pages.
    static bool enabled(Command command, const std::set<int>& selected, int count);
    // Whether the command's button shows its title when the organiser is width points wide.
    static bool titled(Command command, int width);

    void setAvailableWidth(int width);
    void setDensity(int density);

    // The controls, for the window's tests.
    Action* action(Command command) const { return actions_[size_t(command)]; }
    Action* fewerColumns() const { return fewer_; }
    Action* moreColumns() const { return more_; }
    QAbstractButton* selectAll() const;
    QString selectedText() const;
    QString countText() const;

signals:
    void densityRequested(int density);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class TextButton;

    void run(Command command);
    void follow();

    Workspace& s_;
    ThemeLabel* selected_;
    ThemeLabel* count_;
    TextButton* selectAll_;
    std::vector<Action*> actions_;
    Action* fewer_;
    Action* more_;
    int width_ = 0;
    int density_ = 4;
};

}  // namespace quor
