// Line: a one-point hairline in Theme::edge. Vertical lines are 1 point wide with free height,
// horizontal ones 1 point high with free width; length fixes the free side when given, and
// margins pad it (a vertical line 17 points high padded 6 on each side is 13 points wide).
// Threading: UI thread.
#pragma once

#include <QWidget>

namespace quor {

class Line : public QWidget {
    Q_OBJECT

public:
    explicit Line(bool vertical = false, int length = -1, int margin = 0, QWidget* parent = nullptr);

    bool vertical() const { return vertical_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool vertical_;
    int margin_;
};

}  // namespace quor
