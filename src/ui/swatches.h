// Swatches: a row of colour dots, one per option, from which one is chosen. Each dot is a
// 16-point circle with a faint rim in a 22-point square (the whole square reacts to clicks);
// the chosen one is ringed in Theme::ink. A choice outside the options rings nothing and still
// lets the user pick. Clicking a dot emits chosen(index); the owner writes the choice back.
// Threading: UI thread.
#pragma once

#include "signing/ink_palette.h"

#include <QList>
#include <QWidget>

namespace quor {

class Swatches : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCell = 22;
    static constexpr int kSpacing = 7;

    explicit Swatches(QList<ColorOption> options, int choice = 0, QWidget* parent = nullptr);

    int choice() const { return choice_; }
    void setChoice(int choice);
    const QList<ColorOption>& options() const { return options_; }
    // The index of the dot at a point of the widget, or -1.
    int indexAt(const QPoint& point) const;
    QRect cellRect(int index) const;

    QSize sizeHint() const override;

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QList<ColorOption> options_;
    int choice_;
};

}  // namespace quor
