// Quick action bar placement: whether the floating bar for a text selection is shown on the
// canvas, and where its centre goes.
//
// Coordinates: the result is in the visible frame of the page surface, origin top left,
// y down. The selection rectangle is in displayed page space (origin bottom left, y up, the
// page after rotation), standardised. Frame, scale, overflow and pan as in canvas_geometry.h.
// Never throws; quickActionCentre is pure, displayedSelectionBounds runs on the thread of the
// page's document.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quor {

class PDFPage;
class PDFSelection;

inline constexpr double kQuickBarHalfWidth = 121;
inline constexpr double kQuickBarGap = 30;           // from the selection to the bar's centre
inline constexpr double kQuickBarAboveFrom = 57;     // a selection's top further down gets it above
inline constexpr double kQuickBarBottomClearance = 23;

// The selection's bounds on the page, in displayed page space, standardised; a null rectangle
// when the selection is not on the page.
QRectF displayedSelectionBounds(const PDFSelection& selection, const PDFPage& page);

// The centre of the bar, or none when the selection does not overlap the frame vertically
// (the bar is hidden while the selection is scrolled out of view).
std::optional<QPointF> quickActionCentre(const QRectF& selection, const QSizeF& frame,
                                         double scale, const QSizeF& overflow,
                                         const QPointF& pan);

}  // namespace quor
