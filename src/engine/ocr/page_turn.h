// Reading a page fed askew: the page turned straight for the recogniser (Leptonica), and what
// was read on the turned page taken back onto the page as it was scanned.
//
// Coordinates: image pixels, y down; angles in radians, clockwise on the page.
// Threading: any thread (pure functions). Errors: turnedPage gives a null image when Leptonica
// cannot turn the page.
#pragma once

#include "engine/ocr/text_recognizer.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

namespace quor::ocr {

// The page turned by angle (radians, clockwise on the page, which is y down) about its centre,
// the corners brought in white; the same size as page.
QImage turnedPage(const QImage& page, double angle);

// How a page was turned to be read straight: by angle (radians, clockwise on the page, y down)
// about centre. back() takes points, boxes and lines read from the turned page back onto the
// page as it was; a box comes back as the upright box around it, as the recogniser gives the
// boxes of a leaning line, and a line keeps its lean in its baseline.
struct PageTurn {
    double angle = 0;
    QPointF centre;

    QPointF back(const QPointF& p) const;
    QRectF back(const QRectF& box) const;
    void back(RecognisedLine& line) const;
};

}  // namespace quor::ocr
