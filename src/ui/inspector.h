// Inspector: the right column in the annotate and sign modes. A header with the title, the
// number of listed marks (annotate mode) and the page filter ("全部页面" / "仅当前页"); in sign
// mode the fill-and-sign panel (FillTools) under it; then the scrolling list of marks as
// AnnotationRows (in sign mode only the filled-in entries, after "已添加  N"), or a short
// empty-state text with the current tool's hint; and, while marks were added since the
// document was opened, the button that exports the pages carrying them.
//
// The inspector reads the Workspace and calls its commands (jump, editText, remove,
// reviewAnnotations, setTool); it keeps only the page filter, which starts over as "all pages"
// whenever the column is hidden. The list follows marksChanged (edits, undo, redo, a new
// document), the shown page, the mode and the tool; the active mark is outlined and scrolled
// into view when it changes. Rows are replaced, never edited, and deleted later, since their
// own handlers are what change the marks.
// Constructed with the Workspace, which must outlive it; the parent gives its geometry.
// Sizes in points. Threading: UI thread.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace quor {

class Action;
class AnnotationRow;
class CountBadge;
class FilterButton;
class FillTools;
class PDFAnnotation;
class ThemeLabel;
class Workspace;
struct Mark;

class Inspector : public QWidget {
    Q_OBJECT

public:
    explicit Inspector(Workspace& s, QWidget* parent = nullptr);

    bool currentOnly() const { return currentOnly_; }
    void setCurrentOnly(bool currentOnly);

    // The marks the list shows, in the workspace's order.
    std::vector<Mark> listedMarks() const;

    // Parts, for tests and for the window.
    ThemeLabel* title() const { return title_; }
    QWidget* countBadge() const;
    QString countText() const;
    QAbstractButton* filterButton() const;
    QMenu* filterMenu() const { return filterMenu_; }
    FillTools* fillTools() const { return fillTools_; }
    QScrollArea* scrollArea() const { return scroll_; }
    const QList<AnnotationRow*>& rows() const { return rows_; }
    QWidget* emptyState() const { return empty_; }
    ThemeLabel* emptyTitle() const { return emptyTitle_; }
    ThemeLabel* emptyHint() const { return emptyHint_; }
    ThemeLabel* addedLabel() const { return added_; }
    Action* exportButton() const { return exportButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMode();
    void showTool();
    void rebuildList();
    void showActive();
    void showExport();
    void layOutList();

    Workspace& s_;
    bool currentOnly_ = false;

    ThemeLabel* title_;
    CountBadge* badge_;
    FilterButton* filterButton_;
    QMenu* filterMenu_;
    FillTools* fillTools_;
    QWidget* fillLine_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    QWidget* empty_;
    ThemeLabel* emptyTitle_;
    ThemeLabel* emptyHint_;
    QWidget* addedBox_;
    ThemeLabel* added_;
    QList<AnnotationRow*> rows_;
    QList<const PDFAnnotation*> rowIds_;  // the annotation each row shows
    QWidget* exportLine_;
    QWidget* exportBox_;
    Action* exportButton_;
};

}  // namespace quor
