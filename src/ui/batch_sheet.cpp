#include "ui/batch_sheet.h"

#include "ui/sheet_frame.h"

namespace quor {

BatchSheet::BatchSheet(Workspace&, BatchFormat format, QWidget* parent)
    : QDialog(parent), format_(format)
{
    buildSheetFrame(*this, label(format));
}

}  // namespace quor
