// Small helpers for building page drawings: filled and stroked shapes, text labels, and
// shapes cut to a rounded panel.
// Units: points; page space (origin bottom left, y up).
#pragma once

#include "engine/pdf_builder.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <functional>

namespace fieldguide {

quor::PathShape filled(const QPainterPath& path, const QColor& fill);
quor::PathShape stroked(const QPainterPath& path, const QColor& stroke, double width);
quor::PathShape filledAndStroked(const QPainterPath& path, const QColor& fill, const QColor& stroke, double width);

// A text line with its baseline starting at origin; align 0 = left, 0.5 = centred, 1 = right.
quor::TextLine label(const QString& text, QPointF origin, double size, const QColor& color,
                     const QString& font, double align = 0);

// A wave: the curve y = base + amplitude * sin(2π (x - left) / period + phase) from left to
// right, closed down to floor (floor below base fills the area under the wave).
QPainterPath waveBand(double left, double right, double base, double amplitude, double period, double phase,
                      double floor);

// A path through f(x) sampled between left and right.
QPainterPath curve(double left, double right, int steps, const std::function<double(double)>& f);

QPainterPath circle(QPointF centre, double radius);

}  // namespace fieldguide
