// SignaturePad: the box in which the user writes a signature with the mouse or a tablet pen.
// It shows the finished strokes and the one being drawn in the ink colour, over a light card
// with a dashed guide line, and hands each finished stroke to its owner (committed).
//
// Coordinates: strokes are in the pad space of SigningDraft (244 x 110 units, origin top left,
// y down). The widget is 110 points high and as wide as it is given; a pointer position
// (x, y) becomes (x * 244 / width, y), held within 1..243 and 1..109, so strokes stretch
// horizontally with the pad and never vertically. Pressure is ignored.
// A press starts a stroke, every move adds the pointer's point, the release ends it (a press
// without a move gives two equal points); a cancelled gesture (the pad hidden or the grab
// lost) commits nothing. Ownership: the pad only shows the strokes it is given.
// Threading: UI thread. Nothing throws.
#pragma once

#include "signing/signing_draft.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

namespace quor {

class SignaturePad : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 110;

    explicit SignaturePad(QWidget* parent = nullptr);

    const Strokes& strokes() const { return strokes_; }
    void setStrokes(const Strokes& strokes);
    QColor ink() const { return ink_; }
    void setInk(const QColor& ink);
    // The stroke being drawn (empty between gestures).
    const Stroke& draft() const { return draft_; }
    bool dragging() const { return dragging_; }

    // A position in the widget converted into pad space.
    QPointF padPoint(const QPointF& position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A finished stroke of at least two points, in pad space.
    void committed(const quor::Stroke& stroke);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void begin(const QPointF& position);
    void moveTo(const QPointF& position);
    void end(const QPointF& position);
    void cancel();

    Strokes strokes_;
    QColor ink_;
    Stroke draft_;
    QPointF start_;
    bool dragging_ = false;
};

}  // namespace quor
