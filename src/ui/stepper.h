// Stepper: a small pair of buttons that step a whole number down and up within limits (the
// font size of typed text). Each button is disabled at its limit; a click emits stepped with
// the new value, and the owner writes it back with setValue. The title is the accessible
// name; nothing is shown as a label. Sizes in points. Threading: UI thread.
#pragma once

#include <QWidget>

class QAbstractButton;

namespace quor {

class PressButton;

class Stepper : public QWidget {
    Q_OBJECT

public:
    Stepper(const QString& title, int minimum, int maximum, int step = 1, QWidget* parent = nullptr);

    int value() const { return value_; }
    // Held within the limits.
    void setValue(int value);
    QAbstractButton* downButton() const;
    QAbstractButton* upButton() const;

    QSize sizeHint() const override;

signals:
    void stepped(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    int minimum_;
    int maximum_;
    int step_;
    int value_;
    PressButton* down_;
    PressButton* up_;
};

}  // namespace quor
