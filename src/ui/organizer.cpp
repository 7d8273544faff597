#include "ui/organizer.h"

#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QPainter>

namespace quor {

Organizer::Organizer(Workspace& s, QWidget* parent) : QWidget(parent), s_(s) {}

void Organizer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::desk.color());
}

}  // namespace quor
