// Header: the bar across the top of the window (placeholder until the header lands).
#pragma once

#include <QWidget>

namespace quor {

class Workspace;

class Header : public QWidget {
    Q_OBJECT

public:
    explicit Header(Workspace& s, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quor
