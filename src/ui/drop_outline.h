// DropOutline: the outline drawn over the whole window while files are dragged over it: a
// rounded rectangle of radius 16 stroked inside its edge in Theme::accent, 3 points wide. It
// takes no clicks. Threading: UI thread.
#pragma once

#include <QWidget>

namespace quor {

class DropOutline : public QWidget {
    Q_OBJECT

public:
    explicit DropOutline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quor
