#include "ui/crop_sheet.h"

#include "ui/sheet_frame.h"

namespace quor {

CropSheet::CropSheet(Workspace&, QWidget* parent) : QDialog(parent)
{
    buildSheetFrame(*this, tr("裁剪页面"));
}

}  // namespace quor
