// Sidebar: the left column beside the page: page thumbnails or the outline, and the search panel while a search is open.
// Constructed with the Workspace it shows; it reads the Workspace and calls its commands.
// Threading: UI thread.
#pragma once

#include <QWidget>

namespace quor {

class Workspace;

class Sidebar : public QWidget {
    Q_OBJECT

public:
    explicit Sidebar(Workspace& s, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Workspace& s_;
};

}  // namespace quor
