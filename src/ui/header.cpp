#include "ui/header.h"

#include "ui/theme.h"

#include <QPainter>

namespace quor {

Header::Header(Workspace&, QWidget* parent) : QWidget(parent) {}

void Header::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::frame.color());
}

}  // namespace quor
