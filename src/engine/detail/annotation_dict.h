// Internal to the engine: reading and writing annotation properties in the annotation
// dictionary. Coordinates are page space (y up), as the dictionary stores them.
// Threading: the document's thread. Errors: every call throws EngineFailure when MuPDF fails.
#pragma once

#include "engine/detail/mupdf.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace quor::detail {

QString readSubtype(fz_context* ctx, pdf_obj* annot);

QRectF readRect(fz_context* ctx, pdf_obj* annot);
void writeRect(fz_context* ctx, pdf_obj* annot, const QRectF& rect);

std::optional<QString> readText(fz_context* ctx, pdf_obj* annot, pdf_obj* key);
void writeText(fz_context* ctx, pdf_obj* annot, pdf_obj* key, const std::optional<QString>& text);

// Raw bytes of a string entry (such as /DA); nullopt when absent.
std::optional<QByteArray> readBytes(fz_context* ctx, pdf_obj* annot, pdf_obj* key);
void writeBytes(fz_context* ctx, pdf_obj* annot, pdf_obj* key, const QByteArray& bytes);

// A colour array (/C): none (absent or empty) gives an invalid QColor; a fully transparent
// colour is written as none.
QColor readColor(fz_context* ctx, pdf_obj* annot, pdf_obj* key);
void writeColor(fz_context* ctx, pdf_obj* annot, pdf_obj* key, const QColor& color);

std::optional<QByteArray> readName(fz_context* ctx, pdf_obj* annot, pdf_obj* key);
void writeName(fz_context* ctx, pdf_obj* annot, pdf_obj* key, const QByteArray& name);

int readFlags(fz_context* ctx, pdf_obj* annot);
void writeFlags(fz_context* ctx, pdf_obj* annot, int flags);

// /BS /W, else the width in /Border; nullopt when neither states one.
std::optional<double> readBorderWidth(fz_context* ctx, pdf_obj* annot);
void writeBorderWidth(fz_context* ctx, pdf_obj* annot, double width);

std::vector<std::vector<QPointF>> readInkList(fz_context* ctx, pdf_obj* annot);
void writeInkList(fz_context* ctx, pdf_obj* annot, const std::vector<std::vector<QPointF>>& paths);

std::vector<QPointF> readQuadPoints(fz_context* ctx, pdf_obj* annot);
void writeQuadPoints(fz_context* ctx, pdf_obj* annot, const std::vector<QPointF>& points);
// The one quad covering rect, in the order upper left, upper right, lower left, lower right.
std::vector<QPointF> quadFor(const QRectF& rect);

}  // namespace quor::detail
