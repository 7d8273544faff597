/*
 * Paints one rounded frame on a see-through widget that lets the mouse reach what lies beneath.
 */
#include "ui/drop_outline.h"

#include "ui/theme.h"

#include <QPainter>

namespace quor {

DropOutline::DropOutline(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DropOutline::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::accent.color(), 3));
    p.setBrush(Qt::NoBrush);
    // Half the pen's width falls outside the path; the 1.5 inset keeps it unclipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 16, 16);
}

}  // namespace quor
