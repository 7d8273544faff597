/*
 * Draws two small progress widgets. The spinner's timer runs between its show and hide events and
 * advances a step that paintEvent() turns into an angle; the track repaints from a stored
 * fraction.
 */
#include "ui/busy_indicators.h"

#include "ui/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace quor {

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(16, 16);
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make a full circle, so the wrap to 0 shows no jump. At 80 ms
        // a step, one turn takes 960 ms.
        step_ = (step_ + 1) % 12;
        update();
    });
}

void Spinner::showEvent(QShowEvent* event)
{
    timer_.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor faint = Theme::subtle.color();
    faint.setAlphaF(0.3f);
    // The pen is 2 wide and centred on the ring, so without the inset its outer half would be cut
    // off.
    const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(QPen(faint, 2));
    p.drawEllipse(ring);
    p.setPen(QPen(Theme::subtle.color(), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in 1/16 degree, counter-clockwise; the arc turns clockwise.
    p.drawArc(ring, -step_ * 30 * 16, 100 * 16);
}

ProgressTrack::ProgressTrack(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressTrack::setFraction(qreal fraction)
{
    // Values outside 0 to 1 are limited, so the bar cannot be drawn past the track.
    fraction_ = qBound(0.0, fraction, 1.0);
    update();
}

void ProgressTrack::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath track;
    track.addRoundedRect(r, 2, 2);
    p.fillPath(track, Theme::edge.color());
    if (fraction_ > 0) {
        QPainterPath done;
        done.addRoundedRect(QRectF(r.left(), r.top(), r.width() * fraction_, r.height()), 2, 2);
        p.fillPath(done, Theme::pageSelection.color());
    }
}

}  // namespace quor
