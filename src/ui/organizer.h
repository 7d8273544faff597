// Organizer: the page grid of the organising mode.
// Constructed with the Workspace it shows; it reads the Workspace and calls its commands.
// Threading: UI thread.
#pragma once

#include <QWidget>

namespace quor {

class Workspace;

class Organizer : public QWidget {
    Q_OBJECT

public:
    explicit Organizer(Workspace& s, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Workspace& s_;
};

}  // namespace quor
