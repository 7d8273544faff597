#include "ui/page_controls.h"

namespace quor {

PageControls::PageControls(Workspace&, QWidget* parent) : QWidget(parent) {}

void PageControls::setScale(qreal) {}

}  // namespace quor
