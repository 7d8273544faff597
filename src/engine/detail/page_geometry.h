// Internal to the engine: page boxes and the displayed space, from the page dictionary.
//
// Page space is the PDF's own (y up). The displayed space is the crop box as shown: rotated
// by the page's /Rotate (clockwise), origin at the displayed bottom left, y up.
// Threading: the document's thread. Errors: the read functions throw EngineFailure.
#pragma once

#include "engine/detail/mupdf.h"

#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace quor::detail {

// A rotation in degrees brought to 0, 90, 180 or 270 (nearest multiple of 90).
int normalisedRotation(int degrees);

// The box as stored (normalised); the crop box defaults to the media box, the media box to
// US Letter when the page states none (as MuPDF does).
QRectF readMediaBox(fz_context* ctx, pdf_obj* page);
QRectF readCropBox(fz_context* ctx, pdf_obj* page);
int readRotation(fz_context* ctx, pdf_obj* page);

// Page space to displayed space for a box and a rotation.
QTransform displayTransform(const QRectF& box, int rotation);
// The size of the box as displayed (width and height swapped for 90 and 270).
QSizeF displayedSize(const QRectF& box, int rotation);

inline fz_matrix toFz(const QTransform& t)
{
    return fz_make_matrix(static_cast<float>(t.m11()), static_cast<float>(t.m12()),
                          static_cast<float>(t.m21()), static_cast<float>(t.m22()),
                          static_cast<float>(t.dx()), static_cast<float>(t.dy()));
}

inline QTransform fromFz(fz_matrix m)
{
    return QTransform(m.a, m.b, m.c, m.d, m.e, m.f);
}

}  // namespace quor::detail
