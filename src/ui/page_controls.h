// PageControls: the floating page and zoom controls below the canvas (placeholder).
#pragma once

#include <QWidget>

namespace quor {

class Workspace;

class PageControls : public QWidget {
    Q_OBJECT

public:
    explicit PageControls(Workspace& s, QWidget* parent = nullptr);
    void setScale(qreal scale);
    QSize sizeHint() const override { return QSize(300, 41); }
};

}  // namespace quor
