#include "ui/sidebar.h"

#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QPainter>

namespace quor {

Sidebar::Sidebar(Workspace& s, QWidget* parent) : QWidget(parent), s_(s) {}

void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::panel.color());
}

}  // namespace quor
