// ToolRail: the floating column of the current mode's tools beside the page.
// Constructed with the Workspace it shows; it reads the Workspace and calls its commands.
// Threading: UI thread.
#pragma once

#include <QWidget>

namespace quor {

class Workspace;

class ToolRail : public QWidget {
    Q_OBJECT

public:
    explicit ToolRail(Workspace& s, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Workspace& s_;
};

}  // namespace quor
