/*
 * Draws the guide's figures from paths and labels, each scaled to the rectangle it is given.
 * drawFigure picks a scene by name, and the scene adds its shapes to the page from back to front,
 * so the order of the calls decides what covers what. Backgrounds are cut to a rounded outline
 * through gradient and clippedFill, while smaller objects are added uncut and rely on their
 * positions to stay inside. Since y points up, an area's top() is its lower edge and larger y
 * values are higher on the page.
 */
#include "illustrations.h"

#include "drawing_helpers.h"
#include "guide_style.h"

#include <cmath>
#include <algorithm>
#include <numbers>
#include <vector>

namespace fieldguide {

using namespace style;
constexpr double kPi = std::numbers::pi;

namespace {

QPainterPath rounded(const QRectF& area, double radius)
{
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    return path;
}

QPainterPath rectangle(const QRectF& r)
{
    QPainterPath path;
    path.addRect(r);
    return path;
}

// Fills rect with colours blended from bottom to top in thin bands, cut to clip.
void gradient(quor::PageDrawing& page, const QRectF& rect, const QPainterPath& clip, const std::vector<QColor>& stops)
{
    // Takes each band's colour at its middle and blends the two nearest stops. With three stops,
    // band 20 has t = 20.5 / 40 * 2 = 1.025, so it is the second stop with 2.5% of the third mixed
    // in. At least two stops are needed, as k + 1 must exist.
    const int bands = 40;
    for (int i = 0; i < bands; ++i) {
        double t = (i + 0.5) / bands * double(stops.size() - 1);
        int k = std::min(int(t), int(stops.size()) - 2);
        double f = t - k;
        QColor c = QColor::fromRgbF(float(stops[k].redF() * (1 - f) + stops[k + 1].redF() * f),
                                    float(stops[k].greenF() * (1 - f) + stops[k + 1].greenF() * f),
                                    float(stops[k].blueF() * (1 - f) + stops[k + 1].blueF() * f));
        double y0 = rect.top() + rect.height() * i / bands;
        // Bands overlap slightly so that no seam shows between them.
        QPainterPath band;
        band.addRect(QRectF(rect.left(), y0, rect.width(), rect.height() / bands + 0.6));
        // The cut also removes the 0.6 points by which the last band rises past rect, where clip
        // ends at the same height.
        page.add(filled(band.intersected(clip), c));
    }
}

// Adds a shape cut to the rounded area.
void clippedFill(quor::PageDrawing& page, const QPainterPath& path, const QPainterPath& clip, const QColor& color)
{
    page.add(filled(path.intersected(clip), color));
}

// base is the middle of the flat underside. Both curves meet at the summit, slightly right of
// centre, with their control points at the summit's height, so the join is level and shows no
// corner.
QPainterPath rock(QPointF base, double width, double height)
{
    QPainterPath path;
    path.moveTo(base.x() - width / 2, base.y());
    path.cubicTo(base.x() - width / 2, base.y() + height * 0.7, base.x() - width * 0.2, base.y() + height,
                 base.x() + width * 0.05, base.y() + height);
    path.cubicTo(base.x() + width * 0.35, base.y() + height, base.x() + width / 2, base.y() + height * 0.5,
                 base.x() + width / 2, base.y());
    path.closeSubpath();
    return path;
}

// Ten corners 36 degrees apart, alternating between the outer and inner radius. The first is an
// outer one at 90 degrees, so the star has five tips and one points straight up.
QPainterPath star(QPointF centre, double outer, double inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 ? inner : outer;
        double a = kPi / 2 + i * kPi / 5;
        QPointF p(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// Two wing arcs meeting at centre, with the tips 0.18 of the span above it. The path is left open
// and is meant for stroking.
QPainterPath bird(QPointF centre, double span)
{
    QPainterPath path;
    path.moveTo(centre.x() - span / 2, centre.y() + span * 0.18);
    path.quadTo(centre.x() - span / 4, centre.y() + span * 0.28, centre.x(), centre.y());
    path.quadTo(centre.x() + span / 4, centre.y() + span * 0.28, centre.x() + span / 2, centre.y() + span * 0.18);
    return path;
}

// A scallop: a fan with ribs above its hinge at base.
void scallop(quor::PageDrawing& page, QPointF base, double size)
{
    const QColor fill(0xF4, 0xC5, 0x9A), line(0xB7, 0x78, 0x4B);
    QPainterPath ears;
    // The ears go in first so that the fan covers their middle and only the ends show beside the
    // hinge.
    ears.addRoundedRect(QRectF(base.x() - size * 0.32, base.y() - size * 0.05, size * 0.64, size * 0.16), 2, 2);
    page.add(filledAndStroked(ears, fill, line, 1));
    QPainterPath fan;
    fan.moveTo(base);
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        // Sweeps from 21.6 to 158.4 degrees; subtracting the cosine below makes the rim run from
        // left to right.
        double a = kPi * (0.12 + 0.76 * i / n);
        // The sine cycles through 0, 1, 0, -1, so the radius goes 0.92, 0.97, 0.92, 0.87 of size
        // and the 24 steps give the rim six ripples.
        double r = size * (0.92 + 0.05 * std::sin(i * kPi / 2));
        fan.lineTo(base.x() - r * std::cos(a), base.y() + r * std::sin(a) * 0.95);
    }
    fan.closeSubpath();
    page.add(filledAndStroked(fan, fill, line, 1.2));
    // Seven ribs, leaving out the two sides of the fan. Each points at a rim corner, since rib i
    // lies at the angle of rim step 3i, and its length of 0.86 stays inside the rim's smallest
    // radius of 0.87. Changing either count or radius can push ribs through the edge.
    for (int i = 1; i < 8; ++i) {
        double a = kPi * (0.12 + 0.76 * i / 8);
        QPainterPath rib;
        rib.moveTo(base);
        rib.lineTo(base.x() - size * 0.86 * std::cos(a), base.y() + size * 0.86 * std::sin(a) * 0.95);
        page.add(stroked(rib, line, 0.8));
    }
}

// A moon snail: a round shell with a spiral.
void moonSnail(quor::PageDrawing& page, QPointF centre, double size)
{
    const QColor fill(0xE8, 0xD8, 0xC4), line(0x9C, 0x7A, 0x5B);
    QPainterPath body;
    body.addEllipse(centre, size * 0.62, size * 0.56);
    page.add(filledAndStroked(body, fill, line, 1.2));
    QPainterPath spiral;
    const int steps = 90;
    for (int i = 0; i <= steps; ++i) {
        double t = double(i) / steps;
        // 1.6 turns inwards. The radius shrinks from 0.54 to 0.04 of size, and with the shift of
        // 0.08 the line starts at 0.62, exactly on the right edge of the body.
        double a = t * 3.2 * kPi;
        double r = size * 0.5 * (1 - t) + size * 0.04;
        QPointF p(centre.x() + size * 0.08 + r * std::cos(a), centre.y() + r * std::sin(a) * 0.9);
        if (i == 0)
            spiral.moveTo(p);
        else
            spiral.lineTo(p);
    }
    page.add(stroked(spiral, line, 1));
    // Large enough to cover the inner end of the spiral.
    page.add(filled(circle(QPointF(centre.x() + size * 0.1, centre.y() - size * 0.02), size * 0.06), line));
}

// A clam: a rounded triangle with growth lines.
void clam(quor::PageDrawing& page, QPointF centre, double size)
{
    const QColor fill(0xDD, 0xD3, 0xE6), line(0x7E, 0x6A, 0x92);
    // Builds the whole shell for a given size around the same centre, so the growth lines reuse
    // the outer shape at smaller scales.
    auto outline = [&](double s) {
        QPainterPath p;
        QPointF top(centre.x() - s * 0.08, centre.y() + s * 0.5);
        p.moveTo(top);
        p.cubicTo(centre.x() + s * 0.35, centre.y() + s * 0.48, centre.x() + s * 0.72, centre.y() + s * 0.05,
                  centre.x() + s * 0.55, centre.y() - s * 0.3);
        p.cubicTo(centre.x() + s * 0.3, centre.y() - s * 0.55, centre.x() - s * 0.4, centre.y() - s * 0.55,
                  centre.x() - s * 0.62, centre.y() - s * 0.25);
        p.cubicTo(centre.x() - s * 0.78, centre.y() + s * 0.05, centre.x() - s * 0.45, centre.y() + s * 0.48, top.x(),
                  top.y());
        p.closeSubpath();
        return p;
    };
    page.add(filledAndStroked(outline(size), fill, line, 1.2));
    // Each smaller outline is also lifted by 0.35 of the size it lost, which crowds the lines
    // towards the top of the shell. For size 56 the 0.8 outline rises by 56 * 0.2 * 0.35 = 3.92
    // points.
    for (double s : {0.8, 0.6, 0.4})
        page.add(stroked(outline(size * s).translated(0, size * (1 - s) * 0.35), line, 0.7));
}

// A conch: stacked whorls rising to a point, with a long opening.
void conch(quor::PageDrawing& page, QPointF centre, double size)
{
    const QColor fill(0xF0, 0xD0, 0xB8), line(0xB0, 0x6E, 0x52);
    QPainterPath body;
    // Starts at the lower tip, goes up the left side to the spire's point at 0.75 of size, and
    // comes back down the right side.
    body.moveTo(centre.x() - size * 0.1, centre.y() - size * 0.7);
    body.cubicTo(centre.x() - size * 0.55, centre.y() - size * 0.3, centre.x() - size * 0.55, centre.y() + size * 0.15,
                 centre.x() - size * 0.2, centre.y() + size * 0.3);
    body.lineTo(centre.x() + size * 0.05, centre.y() + size * 0.75);
    body.lineTo(centre.x() + size * 0.3, centre.y() + size * 0.28);
    body.cubicTo(centre.x() + size * 0.6, centre.y() + size * 0.1, centre.x() + size * 0.45, centre.y() - size * 0.35,
                 centre.x() - size * 0.1, centre.y() - size * 0.7);
    body.closeSubpath();
    page.add(filledAndStroked(body, fill, line, 1.2));
    for (int i = 0; i < 4; ++i) {
        double y = centre.y() + size * (0.28 + i * 0.11);
        // The half width falls from 0.26 to 0.08 of size as y climbs from 0.28 to 0.61, following
        // the narrowing spire. The spire's point lies 0.05 to the right of centre, and the whorls
        // are centred there too.
        double half = size * (0.26 - i * 0.06);
        QPainterPath whorl;
        whorl.moveTo(centre.x() + 0.05 * size - half, y);
        whorl.quadTo(centre.x() + 0.05 * size, y - size * 0.06, centre.x() + 0.05 * size + half, y + size * 0.02);
        page.add(stroked(whorl, line, 0.9));
    }
    QPainterPath mouth;
    mouth.moveTo(centre.x() + size * 0.02, centre.y() - size * 0.55);
    mouth.cubicTo(centre.x() + size * 0.3, centre.y() - size * 0.2, centre.x() + size * 0.25, centre.y() + size * 0.1,
                  centre.x() + size * 0.08, centre.y() + size * 0.18);
    page.add(stroked(mouth, line, 1));
}

}  // namespace

void drawShore(quor::PageDrawing& page, const QRectF& area)
{
    const QPainterPath clip = rounded(area, 14);
    const double l = area.left(), r = area.right(), b = area.top(), h = area.height();
    // The sky reaches down to 0.4 of the height, well below the top of the sea at 0.58, so the
    // wave troughs show sky and not a gap.
    gradient(page, QRectF(l, b + h * 0.4, area.width(), h * 0.6), clip,
             {QColor(0xF3, 0xF1, 0xE4), kSky, QColor(0xB9, 0xDC, 0xEA)});
    clippedFill(page, rectangle(QRectF(l, b, area.width(), h * 0.4)), clip, kSand);
    page.add(filled(circle(QPointF(l + area.width() * 0.7, b + h * 0.76), 30), kSun));
    // The halo has the sun's own colour at low opacity, so over the disc it changes nothing and
    // only the outer 10 points show as a glow.
    page.add(filled(circle(QPointF(l + area.width() * 0.7, b + h * 0.76), 40), QColor(242, 184, 75, 60)));
    for (auto [x, y, s] : {std::tuple{0.25, 0.84, 16.0}, {0.36, 0.88, 11.0}, {0.46, 0.82, 9.0}})
        page.add(stroked(bird(QPointF(l + area.width() * x, b + h * y), s), kDeep, 1.3));
    // Sea: layered bands, darker towards the horizon.
    clippedFill(page, waveBand(l, r, b + h * 0.58, 2.5, 90, 0.4, b), clip, QColor(0x7F, 0xB8, 0xC8));
    // Each band is filled down to the bottom of the area and covers the lower part of the one
    // before. Adding them from the horizon downwards leaves a strip of each visible; in the
    // reverse order the higher bands would hide the lower ones.
    clippedFill(page, waveBand(l, r, b + h * 0.53, 4, 70, 1.3, b), clip, QColor(0x5E, 0xA3, 0xB5));
    clippedFill(page, waveBand(l, r, b + h * 0.47, 5, 110, 2.2, b), clip, QColor(0x9F, 0xD1, 0xCC));
    // Foam line and wet sand, then dry sand.
    clippedFill(page, waveBand(l, r, b + h * 0.41, 6, 130, 0.2, b), clip, QColor(0xE4, 0xF1, 0xEC));
    clippedFill(page, waveBand(l, r, b + h * 0.38, 5, 150, 0.9, b), clip, QColor(0xE6, 0xD5, 0xB0));
    clippedFill(page, waveBand(l, r, b + h * 0.30, 4, 170, 2.0, b), clip, kSand);
    // Rocks with barnacles, a starfish, a shell and footprints.
    page.add(filled(rock(QPointF(l + 62, b + h * 0.31), 80, 46), QColor(0x6E, 0x7F, 0x86)));
    page.add(filled(rock(QPointF(l + 108, b + h * 0.30), 44, 26), QColor(0x58, 0x69, 0x70)));
    // Offsets from the middle of the large rock's underside. They have to stay within its 80 by 46
    // outline and need changing along with the rock.
    for (auto [dx, dy] : {std::pair{-18.0, 20.0}, {-6.0, 30.0}, {8.0, 24.0}, {20.0, 14.0}, {-24.0, 9.0}})
        page.add(filledAndStroked(circle(QPointF(l + 62 + dx, b + h * 0.31 + dy), 2.6), QColor(0xE9, 0xE4, 0xD8),
                                  QColor(0x4A, 0x58, 0x5E), 0.6));
    page.add(filled(star(QPointF(r - 70, b + h * 0.16), 16, 7), kCoral));
    scallop(page, QPointF(r - 120, b + h * 0.08), 22);
    for (int i = 0; i < 5; ++i) {
        QPainterPath print;
        // Odd steps are 12 points higher and every step climbs 6, giving heights of 24, 42, 36, 54
        // and 48 above the bottom: two staggered rows rising to the right.
        double x = l + 40 + i * 30, y = b + 24 + (i % 2) * 12 + i * 6;
        print.addEllipse(QPointF(x, y), 4, 7);
        page.add(filled(print, kSandDark));
    }
}

void drawTideChart(quor::PageDrawing& page, const QRectF& area)
{
    // Tide height in metres over the hours of one day: lowest at 11:40, highs 6.21 h either side.
    auto height = [](double hour) { return 2.0 + 1.55 * std::cos(2 * kPi * (hour - (11.0 + 40.0 / 60) - 6.21) / 12.42); };
    // Takes the upper part of the area, leaving room at the left for the metre labels and below
    // for the hours and the strand line that drawFigure puts there.
    const QRectF chart(area.left() + 30, area.top() + area.height() * 0.5, area.width() - 44, area.height() * 0.42);
    // Maps hours 0 to 24 across the chart and metres 0 to 5 up it. The grid, curve, markers and
    // most labels go through this, so they stay aligned when the chart is resized.
    auto at = [&](double hour, double metres) {
        return QPointF(chart.left() + chart.width() * hour / 24, chart.top() + chart.height() * metres / 5);
    };
    const QString font = bodyFont();
    for (int m = 0; m <= 5; ++m) {
        QPainterPath grid;
        grid.moveTo(at(0, m));
        grid.lineTo(at(24, m));
        quor::PathShape line = stroked(grid, m == 0 ? kMuted : kRule, m == 0 ? 1 : 0.7);
        page.add(line);
        page.add(label(QString::number(m), at(0, m) + QPointF(-8, -3), 8.5, kMuted, font, 1));
    }
    for (int hour = 0; hour <= 24; hour += 6)
        page.add(label(QString::number(hour) + QStringLiteral("时"), at(hour, 0) + QPointF(0, -14), 8.5, kMuted, font, 0.5));

    // Turns each sampled x back into an hour, evaluates the tide there and uses only the y of the
    // mapped point. The curve runs between 0.45 m at low tide and 3.55 m at high tide.
    QPainterPath water = curve(chart.left(), chart.right(), 96, [&](double x) {
        return at(0, height((x - chart.left()) / chart.width() * 24)).y();
    });
    // A copy is closed along the zero line for the fill, so that the stroke on the original draws
    // just the water surface.
    QPainterPath underWater = water;
    underWater.lineTo(chart.right(), chart.top());
    underWater.lineTo(chart.left(), chart.top());
    underWater.closeSubpath();
    page.add(filled(underWater, QColor(0x2F, 0x8C, 0x8C, 56)));
    page.add(stroked(water, kDeep, 2));

    // The time on the rocks: arrive 10:30, leave by 12:40.
    const double arrive = 10.5, leave = 12 + 40.0 / 60;
    QPainterPath visit;
    // The corners are the lower left and upper right ones, which gives QRectF a positive height in
    // this space. The band ends at 4.4 m so that its label fits above it at 4.55.
    visit.addRect(QRectF(at(arrive, 0), at(leave, 4.4)));
    page.add(filled(visit, QColor(0xE0, 0x7A, 0x5F, 46)));
    page.add(label(QStringLiteral("观察时段 10:30–12:40"), at((arrive + leave) / 2, 4.55), 8.5, kCoral, font, 0.5));
    const double low = 11 + 40.0 / 60;
    page.add(filledAndStroked(circle(at(low, height(low)) + QPointF(0, 3), 4), kCoral, Qt::white, 1.2));
    // Set just above the zero line, in the water under the curve, where it stays clear of the
    // marker at the low point.
    page.add(label(QStringLiteral("最低潮 11:40"), QPointF(at(low, 0).x(), at(low, 0).y() + 5), 9, kCoral, boldFont(), 0.5));
    for (double high : {low - 6.21, low + 6.21}) {
        // Rounding to whole minutes before splitting keeps the minute part below 60. The first
        // high tide is 700 - 372.6 = 327.4 minutes, shown as 05:27; the second is 1072.6, shown as
        // 17:53.
        int minutes = int(std::lround(high * 60));
        QString text = QStringLiteral("高潮 %1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
        page.add(filled(circle(at(high, height(high)), 3), kDeep));
        page.add(label(text, at(high, height(high)) + QPointF(0, 8), 8.5, kDeep, font, 0.5));
    }
}

void drawStrandLine(quor::PageDrawing& page, const QRectF& area)
{
    // Wet sand below, dry sand above, and the wrack line of the last high tide between them.
    const QPainterPath clip = rounded(area, 10);
    // The outline serves as both shape and cut, so this fills the whole rounded area with dry sand
    // before the wet part goes over its lower half.
    clippedFill(page, clip, clip, kSand);
    const double mid = area.top() + area.height() * 0.5;
    clippedFill(page, waveBand(area.left(), area.right(), mid - 6, 5, 140, 0.8, area.top()), clip,
                QColor(0xE6, 0xD5, 0xB0));
    QPainterPath wrack = curve(area.left() + 8, area.right() - 8, 60, [&](double x) {
        return mid + 4 * std::sin((x - area.left()) / 23) + 2 * std::sin((x - area.left()) / 7);
    });
    page.add(stroked(wrack, QColor(0x5B, 0x6B, 0x3A), 3));
    for (int i = 0; i < 9; ++i) {
        // Nine places evenly spread between margins of 22 points.
        double x = area.left() + 22 + i * (area.width() - 44) / 8;
        // The same formula as the wrack line above; the two must change together, or the debris
        // drifts off the line.
        double y = mid + 4 * std::sin((x - area.left()) / 23) + 2 * std::sin((x - area.left()) / 7);
        // Places 1, 4 and 7 get a larger pale disc just above the line, and the other six a small
        // white dot below it.
        if (i % 3 == 1)
            page.add(filledAndStroked(circle(QPointF(x, y + 3), 3.2), QColor(0xF4, 0xE3, 0xCF), kSandDark, 0.6));
        else
            page.add(filled(circle(QPointF(x + 3, y - 4), 1.6), Qt::white));
    }
    page.add(label(QStringLiteral("潮线"), QPointF(area.left() + 12, area.top() + area.height() - 16), 9.5, kDeep,
                   boldFont()));
    page.add(label(QStringLiteral("海藻、碎贝壳和泡沫"), QPointF(area.left() + 12, area.top() + 10), 8.5, kMuted,
                   bodyFont()));
}

void drawShells(quor::PageDrawing& page, const QRectF& area)
{
    const double cw = area.width() / 2, ch = area.height() / 2;
    const QString names[4] = {QStringLiteral("扇贝"), QStringLiteral("玉螺"), QStringLiteral("蛤蜊"), QStringLiteral("海螺")};
    for (int i = 0; i < 4; ++i) {
        // Fills the upper row first: 0 and 1 are above, 2 and 3 below. The order of names has to
        // match the cases of the switch.
        const QRectF cell(area.left() + (i % 2) * cw, area.top() + (i < 2 ? ch : 0), cw, ch);
        const QPointF centre(cell.center().x(), cell.top() + ch * 0.58);
        // A flat translucent shadow, added before the shell so that the shell stands on it.
        QPainterPath spot;
        spot.addEllipse(QPointF(centre.x(), cell.top() + ch * 0.28), cw * 0.34, 5);
        page.add(filled(spot, QColor(0xD9, 0xC3, 0x9A, 110)));
        switch (i) {
        case 0:
            // scallop measures from its hinge at the bottom and not from its middle, so it gets a
            // lower point than the other three.
            scallop(page, QPointF(centre.x(), cell.top() + ch * 0.32), 52);
            break;
        case 1:
            moonSnail(page, centre, 50);
            break;
        case 2:
            clam(page, centre, 56);
            break;
        default:
            conch(page, centre, 52);
            break;
        }
        page.add(label(names[i], QPointF(cell.center().x(), cell.top() + 12), 10.5, kInk, boldFont(), 0.5));
    }
}

void drawSunset(quor::PageDrawing& page, const QRectF& area)
{
    const QPainterPath clip = rounded(area, 14);
    const double l = area.left(), r = area.right(), b = area.top(), h = area.height();
    const double horizon = b + h * 0.46;
    // Covers only the part above the horizon. Five stops make four blends of ten bands each.
    gradient(page, QRectF(l, horizon, area.width(), b + h - horizon), clip,
             {QColor(0xF8, 0xD0, 0x8A), QColor(0xF0, 0xA0, 0x6A), QColor(0xD8, 0x7A, 0x72), QColor(0x9E, 0x6E, 0x8C),
              QColor(0x6E, 0x5E, 0x8A)});
    QPainterPath sun;
    sun.moveTo(l + area.width() * 0.5 - 34, horizon);
    // Qt counts arc angles for a y axis pointing down, so the sweep from 180 to 360 degrees runs
    // through larger y, which is upwards here. The result is the half disc above the horizon,
    // starting at the point the path was moved to.
    sun.arcTo(QRectF(l + area.width() * 0.5 - 34, horizon - 34, 68, 68), 180, 180);
    sun.closeSubpath();
    page.add(filled(sun, QColor(0xF9, 0xD5, 0x6E)));
    for (auto [x, y, s] : {std::tuple{0.22, 0.86, 14.0}, {0.3, 0.9, 10.0}, {0.78, 0.8, 12.0}})
        page.add(stroked(bird(QPointF(l + area.width() * x, b + h * y), s), QColor(0x4A, 0x34, 0x4A), 1.2));
    // Sea and wet sand mirror the sky.
    clippedFill(page, rectangle(QRectF(l, b + h * 0.25, area.width(), horizon - b - h * 0.25)), clip,
                QColor(0x6C, 0x5A, 0x7A));
    // Both bands run down to the bottom of the area: the first covers the sea's lower edge at 0.25
    // of the height, and the second leaves a strip of wet sand between about 0.16 and 0.3.
    clippedFill(page, waveBand(l, r, b + h * 0.3, 3, 120, 0.5, b), clip, QColor(0xD8, 0x9A, 0x7E));
    clippedFill(page, waveBand(l, r, b + h * 0.16, 3, 160, 1.7, b), clip, QColor(0xC9, 0xA5, 0x86));
    for (int i = 0; i < 7; ++i) {
        // The sun's path on the water: seven strokes going down from 8 points below the horizon,
        // with half widths shrinking from 30 to 10.8 and opacity falling from 200 to 80.
        double y = horizon - 8 - i * (h * 0.16 / 7) * 1.1;
        double half = 30 - i * 3.2;
        QPainterPath glint;
        glint.moveTo(l + area.width() * 0.5 - half, y);
        glint.lineTo(l + area.width() * 0.5 + half, y);
        page.add(stroked(glint, QColor(0xF9, 0xD5, 0x6E, 200 - i * 20), 2));
    }
    // Continues the reflection on the wet sand with three shorter strokes, at 0.26, 0.215 and 0.17
    // of the height, so they stay within that strip.
    for (int i = 0; i < 3; ++i) {
        QPainterPath reflection;
        double y = b + h * (0.26 - i * 0.045);
        reflection.moveTo(l + area.width() * 0.5 - 18 + i * 4, y);
        reflection.lineTo(l + area.width() * 0.5 + 18 - i * 4, y);
        page.add(stroked(reflection, QColor(0xF9, 0xD5, 0x6E, 150), 1.6));
    }
}

// Returns false for a name it doesn't know, without drawing anything; writePanel turns that into
// an error. Names must match exactly, including case.
bool drawFigure(quor::PageDrawing& page, const QString& name, const QRectF& area)
{
    if (name == QLatin1String("cover"))
        drawShore(page, area);
    else if (name == QLatin1String("tide")) {
        drawTideChart(page, area);
        // The strand line takes the lowest quarter or so of the area, ending well under the
        // chart's hour labels, which sit 14 points below half height.
        drawStrandLine(page, QRectF(area.left() + 14, area.top() + 8, area.width() - 28, area.height() * 0.26));
    }
    else if (name == QLatin1String("shells"))
        drawShells(page, area);
    else if (name == QLatin1String("sunset"))
        drawSunset(page, area);
    else
        return false;
    return true;
}

}  // namespace fieldguide
