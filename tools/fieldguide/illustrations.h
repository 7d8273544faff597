// The drawings of the field guide's right-hand panels, all vector shapes: a shore at low tide
// (cover), a tide chart with the strand line of the last high tide, four shells and a sunset
// over wet sand.
// Units: points; page space (origin bottom left, y up); each drawing fills the given area.
#pragma once

#include "engine/pdf_builder.h"

#include <QRectF>
#include <QString>

namespace fieldguide {

void drawShore(quor::PageDrawing& page, const QRectF& area);
void drawTideChart(quor::PageDrawing& page, const QRectF& area);
void drawStrandLine(quor::PageDrawing& page, const QRectF& area);
void drawShells(quor::PageDrawing& page, const QRectF& area);
void drawSunset(quor::PageDrawing& page, const QRectF& area);

// Draws the named figure ("cover", "tide", "shells", "sunset"); false for an unknown name.
bool drawFigure(quor::PageDrawing& page, const QString& name, const QRectF& area);

}  // namespace fieldguide
