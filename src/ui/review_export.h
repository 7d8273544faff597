// ReviewExport: the window-modal dialog "导出本次批注页" (its content lands with the sheets).
// Threading: UI thread.
#pragma once

#include <QDialog>

namespace quor {

class Workspace;

class ReviewExport : public QDialog {
    Q_OBJECT

public:
    explicit ReviewExport(Workspace& s, QWidget* parent = nullptr);
};

}  // namespace quor
