// Building the page surface's snapshot (PaperPresentation) from the Workspace on every canvas
// layout: the shown page with its version, the tool, scale and overflow as the canvas computed
// them, the viewport from the pan, the confirmed text selection, the search hits on the page
// the bounds of the singled-out annotation when it lies on this page, and whether form
// fields answer clicks (in the read and fill-and-sign modes).
// Coordinates: scale is view points per page point; overflow and the viewport in view points;
// bounds in page space. Threading: UI thread. Nothing throws.
#pragma once

#include "canvas/paper_presentation.h"

#include <QSizeF>

namespace quor {

class Workspace;

PaperPresentation makePresentation(const Workspace& workspace, qreal scale, const QSizeF& overflow);

}  // namespace quor
