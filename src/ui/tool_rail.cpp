#include "ui/tool_rail.h"

#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QPainter>

namespace quor {

ToolRail::ToolRail(Workspace& s, QWidget* parent) : QWidget(parent), s_(s) {}

void ToolRail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::panel.color());
}

}  // namespace quor
