#include "ui/review_export.h"

#include "ui/sheet_frame.h"

namespace quor {

ReviewExport::ReviewExport(Workspace&, QWidget* parent) : QDialog(parent)
{
    buildSheetFrame(*this, tr("导出本次批注页"));
}

}  // namespace quor
