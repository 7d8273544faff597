// BatchSheet: the window-modal batch export dialog for one format (its content lands with the
// sheets). Threading: UI thread.
#pragma once

#include "io/batch_format.h"

#include <QDialog>

namespace quor {

class Workspace;

class BatchSheet : public QDialog {
    Q_OBJECT

public:
    BatchSheet(Workspace& s, BatchFormat format, QWidget* parent = nullptr);

    BatchFormat format() const { return format_; }

private:
    BatchFormat format_;
};

}  // namespace quor
