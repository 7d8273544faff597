// Inspector: the right column in the annotate and sign modes: the marks list and the fill-and-sign panel.
// Constructed with the Workspace it shows; it reads the Workspace and calls its commands.
// Threading: UI thread.
#pragma once

#include <QWidget>

namespace quor {

class Workspace;

class Inspector : public QWidget {
    Q_OBJECT

public:
    explicit Inspector(Workspace& s, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Workspace& s_;
};

}  // namespace quor
