#include "ui/inspector.h"

#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QPainter>

namespace quor {

Inspector::Inspector(Workspace& s, QWidget* parent) : QWidget(parent), s_(s) {}

void Inspector::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::panel.color());
}

}  // namespace quor
