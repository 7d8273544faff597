// Canvas geometry: how large the current page is drawn in the reading canvas, how much of it
// is visible, where the visible frame sits, and the scroll indicators; the zoom label and the
// pinch zoom. Pure functions the canvas calls on every layout.
//
// Coordinates: sizes in points. Rectangles returned here are in the canvas's full area
// (W x H), origin top left, y down. `pan` holds two fractions 0..1 of the overflow with x
// growing rightward and y growing upward (y = 1 shows the top of the page).
// Never throws; any thread.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace quor {

inline constexpr double kMinZoom = 0.15;
inline constexpr double kMaxZoom = 4.0;
// The percentages offered by the zoom menu after "适合整页".
inline constexpr std::array<int, 7> kZoomMenuPercentages{50, 75, 100, 125, 150, 200, 300};

struct CanvasGeometry {
    double fit = 1;      // scale that fits the whole page with margins of 24 x 20 points
    double scale = 1;    // the zoom when given, else fit
    QSizeF page;         // the page at scale (each side at least 1)
    QSizeF frame;        // the visible part: the page, up to 16 points from each edge (>= 0)
    QSizeF overflow;     // how much of the page does not fit the frame, per direction
    QRectF frameRect;    // the frame centred in the full area
};

// available: the canvas's full size W x H; displayedPage: the page's displayed size w x h
// (crop box after rotation); zoom: the explicit zoom, or none to fit the page.
CanvasGeometry canvasGeometry(const QSizeF& available, const QSizeF& displayedPage,
                              std::optional<double> zoom);

// The thin capsules that show the scroll position, each present only when the page overflows
// in its direction: 4 points thick, as long as the visible fraction of the frame, 5 points
// from the trailing (bottom) edge, moved along by the pan.
struct ScrollIndicators {
    std::optional<QRectF> vertical;
    std::optional<QRectF> horizontal;
};
ScrollIndicators scrollIndicators(const CanvasGeometry& geometry, const QSizeF& available,
                                  const QPointF& pan);

// The zoom as a whole percentage, rounded half away from zero, and the menu label "%lld%".
qint64 zoomPercent(double scale);
QString zoomLabel(double scale);

// A zoom limited to kMinZoom ... kMaxZoom.
double clampZoom(double zoom);
// The zoom during a pinch that started at beginZoom, for the pinch's magnification.
double pinchZoom(double beginZoom, double magnification);

}  // namespace quor
