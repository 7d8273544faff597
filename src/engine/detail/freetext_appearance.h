// Internal to the engine: the appearance stream of free-text annotations, written by the
// program itself (shaped with HarfBuzz, the font embedded as a subset CID font with a
// ToUnicode map) so that Chinese text draws and copies the same in every viewer.
#pragma once

#include <QColor>
#include <QString>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace quor::detail {

struct FreeTextStyle {
    QString text;      // the annotation's contents
    QString fontName;  // as named by the program, e.g. "PingFangSC-Regular"
    double fontSize = 15;
    QColor fontColor = Qt::black;
};

// Writes /AP /N for the annotation from style, and makes /DA, /DS and /Contents agree with
// it; background clear, border width 0. Runs its own fz_try; returns false on failure
// (the annotation then keeps whatever appearance it had).
bool writeFreeTextAppearance(fz_context* ctx, pdf_annot* annot, const FreeTextStyle& style);

}  // namespace quor::detail
