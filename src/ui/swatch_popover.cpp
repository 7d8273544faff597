/*
 * A popup window that wraps one row of Swatches and passes its chosen signal on. setOptions()
 * builds or updates the row and fixes the panel's size, so it belongs before open(), which places
 * the panel from that size.
 */
#include "ui/swatch_popover.h"

#include "ui/swatches.h"
#include "ui/theme.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace quor {

namespace {
constexpr int kGap = 8;
}  // namespace

SwatchPopover::SwatchPopover(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setFont(Theme::font(13));
}

void SwatchPopover::setOptions(const QList<ColorOption>& options, int choice)
{
    // Equal options keep the existing row and just move the ring.
    if (swatches_ && swatches_->options() == options) {
        swatches_->setChoice(choice);
        return;
    }
    // The old row is destroyed at once, so a pointer taken earlier from swatches() is no longer
    // valid.
    delete swatches_;
    swatches_ = new Swatches(options, choice, this);
    connect(swatches_, &Swatches::chosen, this, &SwatchPopover::chosen);
    const QSize hint = swatches_->sizeHint();
    swatches_->setGeometry(kPadding, kPadding, hint.width(), hint.height());
    // A child added to a parent that is already visible stays hidden until shown.
    swatches_->show();
    resize(sizeHint());
}

QSize SwatchPopover::sizeHint() const
{
    const QSize inner = swatches_ ? swatches_->sizeHint() : QSize();
    return inner + QSize(2 * kPadding, 2 * kPadding);
}

void SwatchPopover::open(QWidget* anchor)
{
    anchor_ = anchor;
    resize(sizeHint());
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() + kGap, (anchor->height() - height()) / 2));
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner qMax keeps the upper limit from falling below the lower one when the panel is
        // taller than the screen; it then sits at the top.
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(at);
    show();
}

void SwatchPopover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::floating.color());
    p.setPen(QPen(Theme::edge.color(), 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void SwatchPopover::mousePressEvent(QMouseEvent* event)
{
    // An open popup also receives presses outside itself. anchor_ becomes null if the anchor is
    // deleted.
    if (!rect().contains(event->position().toPoint()) && anchor_) {
        const QRect anchorArea(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
        // The press that closes the panel on its anchor must not toggle it open again.
        setAttribute(Qt::WA_NoMouseReplay, anchorArea.contains(event->globalPosition().toPoint()));
    }
    QWidget::mousePressEvent(event);
}

void SwatchPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Sent for every hide, whether by an outside click or by code.
    emit closed();
}

}  // namespace quor
