/*
 * Fixes the widget's thickness at construction to the hairline plus its margins, then paints a
 * one-point strip through the middle of whatever rectangle the layout gives it.
 */
#include "ui/line.h"

#include "ui/theme.h"

#include <QPainter>

namespace quor {

Line::Line(bool vertical, int length, int margin, QWidget* parent)
    : QWidget(parent), vertical_(vertical), margin_(margin)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (vertical) {
        setFixedWidth(1 + 2 * margin);
        if (length >= 0)
            setFixedHeight(length);
        else
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(1 + 2 * margin);
        if (length >= 0)
            setFixedWidth(length);
        else
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

void Line::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    // With margin 6 the rectangle is 13 wide and center().x() is 6, which leaves six columns on
    // each side; the odd thickness keeps the strip exactly central.
    if (vertical_)
        p.fillRect(QRect(r.center().x(), r.top(), 1, r.height()), Theme::edge.color());
    else
        p.fillRect(QRect(r.left(), r.center().y(), r.width(), 1), Theme::edge.color());
}

}  // namespace quor
