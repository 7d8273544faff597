// CropSheet: the window-modal dialog "裁剪页面" (its content lands with the sheets).
// Threading: UI thread.
#pragma once

#include <QDialog>

namespace quor {

class Workspace;

class CropSheet : public QDialog {
    Q_OBJECT

public:
    explicit CropSheet(Workspace& s, QWidget* parent = nullptr);
};

}  // namespace quor
