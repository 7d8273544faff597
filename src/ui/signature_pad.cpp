/*
 * Turns mouse and pen gestures into strokes in pad space and paints them stretched to the widget's
 * width. Both kinds of input run through begin(), moveTo() and end(), which gather points in
 * draft_ while dragging_ is set. A finished stroke is handed out by committed() and is not added
 * to strokes_ here: it appears again once the owner passes it back through setStrokes(). cancel()
 * drops a gesture without emitting anything.
 */
#include "ui/signature_pad.h"

#include "io/paper_error.h"
#include "signing/color_hex.h"
#include "ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabletEvent>

#include <algorithm>

namespace quor {

namespace {

constexpr qreal kRadius = 8;
constexpr qreal kLineWidth = 2.1;
constexpr qreal kGuideInset = 14;
constexpr qreal kGuideAboveBottom = 24;

// A path through the points that rounds each corner: straight to the first midpoint, then a
// quadratic curve through every inner point to the next midpoint, then straight to the end.
// It passes through the first and the last point and never strays from the polyline by more
// than half a segment.
QPainterPath smoothPath(const QList<QPointF>& points)
{
    // The list must not be empty, since front() is read at once; drawStroke passes at least two
    // points.
    QPainterPath path(points.front());
    if (points.size() == 2) {
        path.lineTo(points.back());
        return path;
    }
    // For (0,0), (10,0), (10,10) the loop runs once: the curve leaves (0,0), bends towards (10,0)
    // and ends at (10,5); the closing line goes on to (10,10).
    for (qsizetype i = 1; i + 1 < points.size(); ++i) {
        const QPointF mid = (points[i] + points[i + 1]) / 2;
        path.quadTo(points[i], mid);
    }
    path.lineTo(points.back());
    return path;
}

}  // namespace

SignaturePad::SignaturePad(QWidget* parent) : QWidget(parent), ink_(Qt::black)
{
    // y is stored and painted unscaled, so the height has to stay equal to the pad height of
    // SigningDraft.
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(localized("手写签名区"));
    setCursor(Qt::CrossCursor);
}

void SignaturePad::setStrokes(const Strokes& strokes)
{
    if (strokes_ == strokes)
        return;
    strokes_ = strokes;
    update();
}

void SignaturePad::setInk(const QColor& ink)
{
    if (ink_ == ink)
        return;
    ink_ = ink;
    update();
}

QSize SignaturePad::sizeHint() const
{
    return QSize(int(SigningDraft::padWidth), kHeight);
}

QSize SignaturePad::minimumSizeHint() const
{
    return QSize(40, kHeight);
}

QPointF SignaturePad::padPoint(const QPointF& position) const
{
    const qreal w = width();
    // The first branch avoids dividing by zero while the widget has no width yet. At a width of
    // 488, x = 122 gives 61, and x = 500, dragged past the edge, gives 250 and is held at 243.
    const qreal x = w <= 1 ? position.x() * SigningDraft::padWidth
                           : position.x() * SigningDraft::padWidth / w;
    return QPointF(std::clamp<qreal>(x, 1, SigningDraft::padWidth - 1),
                   std::clamp<qreal>(position.y(), 1, SigningDraft::padHeight - 1));
}

void SignaturePad::begin(const QPointF& position)
{
    draft_.clear();
    // The start point waits outside draft_ until a move or the release, so a bare press draws
    // nothing and draft() stays empty although dragging() is true.
    start_ = padPoint(position);
    dragging_ = true;
}

void SignaturePad::moveTo(const QPointF& position)
{
    // Moves that follow a cancelled gesture, with the button still held, end here and do not start
    // a new stroke.
    if (!dragging_)
        return;
    if (draft_.isEmpty())
        draft_.append(start_);
    draft_.append(padPoint(position));
    update();
}

void SignaturePad::end(const QPointF& position)
{
    if (!dragging_)
        return;
    if (draft_.isEmpty())
        draft_.append(start_);
    const QPointF last = padPoint(position);
    // A press without a move leaves one point in the draft, and the release is added even if
    // equal, which keeps the promise of two points. After a move, a release at the same place adds
    // no duplicate.
    if (draft_.size() == 1 || draft_.back() != last)
        draft_.append(last);
    // The copy lets the pad return to idle before the signal goes out, so a slot that calls
    // setStrokes() or reads draft() finds the gesture already over.
    const Stroke stroke = draft_;
    draft_.clear();
    dragging_ = false;
    update();
    emit committed(stroke);
}

void SignaturePad::cancel()
{
    // An idle pad returns without a repaint, so callers need not check for a gesture first.
    if (!dragging_ && draft_.isEmpty())
        return;
    dragging_ = false;
    draft_.clear();
    update();
}

void SignaturePad::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press is passed on to the parent widget.
        event->ignore();
        return;
    }
    begin(event->position());
}

void SignaturePad::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no button() of its own; buttons() tells which ones are held.
    if (event->buttons() & Qt::LeftButton)
        moveTo(event->position());
}

void SignaturePad::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        end(event->position());
}

void SignaturePad::tabletEvent(QTabletEvent* event)
{
    // Accepted pen events produce no mouse events of their own.
    switch (event->type()) {
    case QEvent::TabletPress:
        // Qt reports the pen tip as the left button, so the pen's side buttons do not write.
        if (event->button() == Qt::LeftButton)
            begin(event->position());
        break;
    case QEvent::TabletMove:
        if (event->buttons() & Qt::LeftButton)
            moveTo(event->position());
        break;
    case QEvent::TabletRelease:
        if (event->button() == Qt::LeftButton)
            end(event->position());
        break;
    default:
        break;
    }
    event->accept();
}

void SignaturePad::hideEvent(QHideEvent* event)
{
    cancel();
    QWidget::hideEvent(event);
}

bool SignaturePad::event(QEvent* event)
{
    // A gesture whose release will never arrive here ends without a stroke.
    if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::UngrabMouse)
        cancel();
    // The base class must still get the event, because it dispatches to the mouse, tablet, paint
    // and hide handlers above.
    return QWidget::event(event);
}

void SignaturePad::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the centre of the one-point outline in the middle of a pixel,
    // which keeps its straight edges sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(r, kRadius, kRadius);
    p.fillPath(card, colorFromHex(0xF6F6F4));
    p.setClipPath(card);

    const qreal w = width();
    const qreal h = height();
    QColor gray = colorFromHex(0x8E8E93);
    gray.setAlphaF(0.38f);
    QPen guide(gray, 1, Qt::CustomDashLine, Qt::FlatCap);
    guide.setDashPattern({4, 3});
    p.setPen(guide);
    p.drawLine(QPointF(kGuideInset, h - kGuideAboveBottom),
               QPointF(w - kGuideInset, h - kGuideAboveBottom));

    // Undoes the scaling of padPoint(): at a width of 488 the factor is 2 and a stored 61 is drawn
    // at 122 again. Stored strokes therefore follow a resize.
    const qreal sx = w / SigningDraft::padWidth;
    const auto drawStroke = [&](const Stroke& stroke) {
        // Also passes over the empty draft between gestures.
        if (stroke.size() < 2)
            return;
        QList<QPointF> points;
        points.reserve(stroke.size());
        for (const QPointF& point : stroke)
            points.append(QPointF(point.x() * sx, point.y()));
        if (std::all_of(points.begin(), points.end(),
                        [&](const QPointF& q) { return q == points.front(); })) {
            // A click: a round dot as wide as the line.
            p.setPen(Qt::NoPen);
            p.setBrush(ink_);
            p.drawEllipse(points.front(), kLineWidth / 2, kLineWidth / 2);
            // drawPath() fills with the current brush, so an ink brush left set would fill the
            // area enclosed by the next stroke.
            p.setBrush(Qt::NoBrush);
            return;
        }
        p.setPen(QPen(ink_, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(smoothPath(points));
    };
    for (const Stroke& stroke : strokes_)
        drawStroke(stroke);
    drawStroke(draft_);

    // With the clip still on, the outer half of the outline would be cut away.
    p.setClipping(false);
    p.setPen(QPen(Theme::edge.color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(card);
}

}  // namespace quor
