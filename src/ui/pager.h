// Pager: the page navigator of the page controls: previous, the page number box, "/  count",
// next. The box shows the current page number as a button; pressing it opens a field for
// typing a page number, which takes the keyboard focus at once. Return goes to the typed page
// when it is a whole number from 1 to count (an optional sign, digits, nothing else) and
// closes the field in every case; Escape, losing the focus or a change of the current page
// close it without going anywhere. The box is 9 points per digit of count plus 8 wide (at
// least 25) and 24 high; its outline shows while the field is open. With no pages the button
// shows 0 and is disabled, and so are both arrows. Digits are tabular.
//
// The pager keeps only the typing state; the owner gives it the current index and count and
// acts on onGo(index) (zero-based). Sizes in points. Threading: UI thread. Nothing throws.
#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;

namespace quor {

class Action;
class CountText;
class PagerBox;

class Pager : public QWidget {
    Q_OBJECT

public:
    Pager(int index, int count, std::function<void(int)> onGo, QWidget* parent = nullptr);

    int index() const { return index_; }
    int count() const { return count_; }
    // A new current page closes the field.
    void setIndex(int index);
    void setCount(int count);
    // The field for typing a page number is open.
    bool typing() const { return typing_; }

    // The parts, for the window's tests and accessibility.
    QAbstractButton* numberButton() const;
    QLineEdit* field() const;
    QWidget* box() const;
    Action* previousButton() const { return previous_; }
    Action* nextButton() const { return next_; }

private:
    void startTyping();
    void stopTyping();
    void submit();
    void refresh();

    int index_;
    int count_;
    std::function<void(int)> onGo_;
    bool typing_ = false;
    Action* previous_;
    Action* next_;
    PagerBox* box_;
    CountText* countText_;
};

}  // namespace quor
