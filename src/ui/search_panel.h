// SearchPanel: what the left column shows while a search is open: the search field (with its
// clear button) and "完成", a status line with the previous and next buttons, and the list of
// results (SearchResults). The query and the results live in the find session; every action
// is a Workspace command (updateQuery, selectHit, endSearch). The field takes keyboard focus
// when the panel is first shown and whenever the find session asks for it (focusFind).
//
// Ownership: a child of the Sidebar; the Workspace outlives it. Coordinates: logical pixels.
// Threading: UI thread. Nothing throws.
#pragma once

#include <QWidget>

class QAbstractButton;
class QLineEdit;

namespace quor {

class Action;
class SearchResults;
class Workspace;

class SearchPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int searchRowHeight = 52;

    explicit SearchPanel(Workspace& s, QWidget* parent = nullptr);

    // The status line's text for the find session's state.
    QString status() const;

    QLineEdit* field() const { return field_; }
    QAbstractButton* clearButton() const;
    QAbstractButton* doneButton() const;
    Action* previousButton() const { return previous_; }
    Action* nextButton() const { return next_; }
    SearchResults* results() const { return results_; }
    // The field has keyboard focus (its box is edged in accent then).
    bool editing() const { return editing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class FieldBox;
    class ClearButton;
    class TextButton;
    class StatusLine;

    void follow();
    void focusField();
    void themeField();

    Workspace& s_;
    FieldBox* box_;
    QLineEdit* field_;
    ClearButton* clear_;
    TextButton* done_;
    StatusLine* statusLine_;
    Action* previous_;
    Action* next_;
    SearchResults* results_;
    bool editing_ = false;
};

}  // namespace quor
