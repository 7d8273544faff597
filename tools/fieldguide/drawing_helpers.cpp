/*
 * Builds shapes, text lines and outlines as plain values; nothing is painted here. Paths from
 * curve, waveBand and circle can be handed to filled, stroked or filledAndStroked, which set only
 * the paint they are given and leave the other fields at their defaults.
 */
#include "drawing_helpers.h"

#include "engine/text_metrics.h"

#include <cmath>
#include <numbers>

namespace fieldguide {

quor::PathShape filled(const QPainterPath& path, const QColor& fill)
{
    quor::PathShape shape;
    shape.path = path;
    shape.fill = fill;
    return shape;
}

quor::PathShape stroked(const QPainterPath& path, const QColor& stroke, double width)
{
    quor::PathShape shape;
    shape.path = path;
    shape.stroke = stroke;
    shape.lineWidth = width;
    return shape;
}

quor::PathShape filledAndStroked(const QPainterPath& path, const QColor& fill, const QColor& stroke, double width)
{
    quor::PathShape shape = filled(path, fill);
    shape.stroke = stroke;
    shape.lineWidth = width;
    return shape;
}

quor::TextLine label(const QString& text, QPointF origin, double size, const QColor& color, const QString& font,
                     double align)
{
    quor::TextLine line;
    line.text = text;
    line.size = size;
    line.color = color;
    line.fontName = font;
    // align is the share of the text's width that lies left of origin: with a width of 80 and
    // align 0.5, x 300 becomes 260. Zero skips the measuring.
    if (align != 0)
        origin.rx() -= quor::textAdvance(text, font, size) * align;
    line.origin = origin;
    return line;
}

QPainterPath waveBand(double left, double right, double base, double amplitude, double period, double phase,
                      double floor)
{
    // The wave is measured from left, so with phase 0 it peaks at left + period / 4. The path then
    // runs along floor to close the band.
    QPainterPath path = curve(left, right, 48, [&](double x) {
        return base + amplitude * std::sin(2 * std::numbers::pi * (x - left) / period + phase);
    });
    path.lineTo(right, floor);
    path.lineTo(left, floor);
    path.closeSubpath();
    return path;
}

QPainterPath curve(double left, double right, int steps, const std::function<double(double)>& f)
{
    QPainterPath path;
    // Both ends are included, giving steps + 1 points; steps must be at least 1 because x divides
    // by it.
    for (int i = 0; i <= steps; ++i) {
        double x = left + (right - left) * i / steps;
        if (i == 0)
            path.moveTo(x, f(x));
        else
            path.lineTo(x, f(x));
    }
    return path;
}

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

}  // namespace fieldguide
