/*
 * Turns the canvas size, page size and optional zoom into the rectangles of a layout.
 * canvasGeometry settles the scale first and derives page, frame and overflow from it;
 * scrollIndicators builds on that result, so it needs the same available size. The zoom helpers
 * work on plain numbers, and no state is kept between calls.
 */
#include "canvas/canvas_geometry.h"

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

constexpr double kFitMarginX = 48;   // 24 on each side
constexpr double kFitMarginY = 40;   // 20 on each side
constexpr double kFrameMargin = 32;  // 16 on each side
constexpr double kIndicatorThickness = 4;
constexpr double kIndicatorInset = 5;

}  // namespace

CanvasGeometry canvasGeometry(const QSizeF& available, const QSizeF& displayedPage,
                              std::optional<double> zoom)
{
    const double W = available.width();
    const double H = available.height();
    const double w = displayedPage.width();
    const double h = displayedPage.height();

    CanvasGeometry g;
    // The tighter direction wins: an 800 x 1000 page in an 848 x 540 canvas gives min(0.5, 1) =
    // 0.5. The 0.01 floor keeps the scale positive when the canvas is smaller than the margins.
    g.fit = std::max(std::min((H - kFitMarginY) / std::max(h, 1.0), (W - kFitMarginX) / std::max(w, 1.0)),
                     0.01);
    // An explicit zoom is taken as given; clampZoom is not applied here.
    g.scale = zoom ? *zoom : g.fit;
    const double pageW = std::max(w * g.scale, 1.0);
    const double pageH = std::max(h * g.scale, 1.0);
    g.page = QSizeF(pageW, pageH);
    // A window smaller than the margins leaves no visible frame rather than a negative one.
    const double frameW = std::max(std::min(W - kFrameMargin, pageW), 0.0);
    const double frameH = std::max(std::min(H - kFrameMargin, pageH), 0.0);
    g.frame = QSizeF(frameW, frameH);
    g.overflow = QSizeF(std::max(pageW - frameW, 0.0), std::max(pageH - frameH, 0.0));
    g.frameRect = QRectF((W - frameW) / 2, (H - frameH) / 2, frameW, frameH);
    return g;
}

ScrollIndicators scrollIndicators(const CanvasGeometry& g, const QSizeF& available,
                                  const QPointF& pan)
{
    const double W = available.width();
    const double H = available.height();
    ScrollIndicators indicators;
    if (g.overflow.height() > 0) {
        const double frameH = g.frame.height();
        // The bar is to the frame as the frame is to the page: a 500 point frame on a 1000 point
        // page gets 250.
        const double length = frameH * frameH / g.page.height();
        // Pan y grows upward but view y downward, hence 0.5 - pan.y(): a pan of 1 puts the bar at
        // the frame's top edge.
        const double y = (H - length) / 2 + (frameH - length) * (0.5 - pan.y());
        indicators.vertical =
            QRectF(W - kIndicatorInset - kIndicatorThickness, y, kIndicatorThickness, length);
    }
    if (g.overflow.width() > 0) {
        const double frameW = g.frame.width();
        const double length = frameW * frameW / g.page.width();
        const double x = (W - length) / 2 + (frameW - length) * (pan.x() - 0.5);
        indicators.horizontal =
            QRectF(x, H - kIndicatorInset - kIndicatorThickness, length, kIndicatorThickness);
    }
    return indicators;
}

qint64 zoomPercent(double scale)
{
    return std::llround(scale * 100);
}

QString zoomLabel(double scale)
{
    return QString::asprintf("%lld%%", static_cast<long long>(zoomPercent(scale)));
}

double clampZoom(double zoom)
{
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

double pinchZoom(double beginZoom, double magnification)
{
    return clampZoom(magnification * beginZoom);
}

}  // namespace quor
