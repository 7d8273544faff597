/*
 * Draws a row of colour dots and reports clicks on them by index. cellRect() is the one source of
 * geometry: painting, clicks and tooltips all use it, the last two through indexAt(). A click
 * emits chosen() but does not move the ring; that takes a call to setChoice().
 */
#include "ui/swatches.h"

#include "ui/theme.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace quor {

Swatches::Swatches(QList<ColorOption> options, int choice, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), choice_(choice)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void Swatches::setChoice(int choice)
{
    if (choice_ == choice)
        return;
    choice_ = choice;
    update();
}

QRect Swatches::cellRect(int index) const
{
    return QRect(index * (kCell + kSpacing), (height() - kCell) / 2, kCell, kCell);
}

int Swatches::indexAt(const QPoint& point) const
{
    for (int i = 0; i < options_.size(); ++i)
        if (cellRect(i).contains(point))
            return i;
    // Points in the gaps between cells, or beyond the row, belong to no swatch.
    return -1;
}

QSize Swatches::sizeHint() const
{
    const int n = int(options_.size());
    // Three options need three cells and two gaps; the test for zero avoids a negative width of
    // one gap.
    return QSize(n > 0 ? n * kCell + (n - 1) * kSpacing : 0, kCell);
}

void Swatches::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < options_.size(); ++i) {
        const QRectF cell = cellRect(i);
        // The dot is a fixed 16 across and centred, whatever the cell size.
        const QRectF dot(cell.center().x() - 8, cell.center().y() - 8, 16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(options_[i].color());
        p.drawEllipse(dot);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, qRound(0.09 * 255)), 1));
        p.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        // A choice outside the list, such as -1, rings no swatch.
        if (i == choice_) {
            p.setPen(QPen(Theme::ink.color(), 1.4));
            p.drawEllipse(cell.adjusted(0.7, 0.7, -0.7, -0.7));
        }
    }
}

void Swatches::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    // Where the button is released decides, not where it was pressed.
    if (index >= 0 && event->button() == Qt::LeftButton)
        emit chosen(index);
}

bool Swatches::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = indexAt(help->pos());
        // Over a gap the tooltip is hidden, so the name of the previous colour does not linger.
        if (index >= 0)
            QToolTip::showText(help->globalPos(), options_[index].title(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace quor
