// Internal to the engine: the default appearance string (/DA) of free-text annotations,
// e.g. "/Helv 12 Tf 0 0 1 rg": the font resource name, its size and the text colour.
// Threading: any thread. Errors: nothing throws.
#pragma once

#include "engine/detail/pdf_rgb.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quor::detail {

struct DefaultAppearance {
    QString font;        // the name after the slash, #xx escapes decoded
    double size = 12;
    std::optional<PdfRgb> color;  // none when the string sets none
};

// Reads the last font (Tf) and fill colour (g, rg or k) the string sets; nullopt when it
// sets no font.
std::optional<DefaultAppearance> parseDefaultAppearance(const QByteArray& text);
// The size of the last font the string sets; nullopt when it sets no font. Makes no colour.
std::optional<double> defaultAppearanceFontSize(const QByteArray& text);
// Writes "/<font> <size> Tf <r> <g> <b> rg" (the colour part only for a valid colour).
QByteArray formatDefaultAppearance(const DefaultAppearance& appearance);

}  // namespace quor::detail
