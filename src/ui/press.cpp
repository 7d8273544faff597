/*
 * Turns a button's state into colours and opacity, then paints with them. setPress and the enter
 * and leave handlers store the state and ask for a repaint; paintEvent resolves it through look
 * and opacity, fills the shape and hands the foreground colour to the subclass's paintContent.
 */
#include "ui/press.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace quor {

// Solid wins over active and active over hover, so the current choice keeps its fill under the
// pointer.
Press::Look Press::look(bool over) const
{
    if (solid)
        return {Theme::onInk, 1, Theme::ink, 19};
    if (active)
        return {Theme::ink, 1, Theme::active, 9};
    if (over)
        return {Theme::ink, 1, Theme::hover, 9};
    return {Theme::ink, 0.9, std::nullopt, 9};
}

qreal Press::opacity(bool enabled, bool pressed, bool over) const
{
    if (!enabled)
        return 0.32;
    if (pressed)
        return 0.58;
    if (solid && over)
        return 0.87;
    return 1;
}

PressButton::PressButton(QWidget* parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void PressButton::setPress(Press press)
{
    if (press.active == press_.active && press.solid == press_.solid)
        return;
    press_ = press;
    updateGeometry();
    update();
}

void PressButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(press_.opacity(isEnabled(), isDown(), over_));
    const Press::Look look = press_.look(over_);
    const QRectF r = rect();
    if (look.fill) {
        // Half the shorter side caps the radius: 19 on a button 30 high becomes 15, a full
        // capsule.
        const qreal radius = qMin(look.radius, qMin(r.width(), r.height()) / 2);
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        p.fillPath(path, look.fill->color());
    }
    QColor fg = look.foreground.color();
    fg.setAlphaF(fg.alphaF() * float(look.foregroundOpacity));
    paintContent(p, r, fg);
}

void PressButton::enterEvent(QEnterEvent* event)
{
    over_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PressButton::leaveEvent(QEvent* event)
{
    over_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PressButton::hideEvent(QHideEvent* event)
{
    // Hiding may come without a leave event, and a stale flag would show the button hovered when
    // it returns.
    over_ = false;
    QAbstractButton::hideEvent(event);
}

}  // namespace quor
