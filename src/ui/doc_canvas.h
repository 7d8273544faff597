// DocCanvas: the reading canvas (placeholder).
#pragma once

#include <QWidget>

namespace quor {

class Workspace;

class DocCanvas : public QWidget {
    Q_OBJECT

public:
    explicit DocCanvas(Workspace& s, QWidget* parent = nullptr);

signals:
    void scaleChanged(qreal scale);
};

}  // namespace quor
