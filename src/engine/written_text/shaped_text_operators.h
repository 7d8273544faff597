// Internal to the engine: content-stream operators that draw one shaped line with an embedded
// font, so that each glyph lands where shaping put it: glyph codes in hex strings inside TJ,
// with positioning numbers wherever the shaped advance differs from the font's /W width.
// The drawn advance of the line therefore equals ShapedText::advance(size) (times the
// horizontal scale).
// Threading: any thread (pure function). Errors: nothing throws.
// Units: origin is the baseline start in the coordinate space the stream is drawn in.
#pragma once

#include "engine/detail/pdf_rgb.h"
#include "engine/written_text/embedded_font.h"

#include <QByteArray>
#include <QPointF>

namespace quor::detail {

struct TextStyle {
    QByteArray fontResource;   // the font's name in the resources, without the slash
    double size = 12;
    PdfRgb color = PdfRgb::black();  // fill colour
    bool invisible = false;    // render mode 3: selectable, searchable, not drawn
    double horizontalScale = 100;  // Tz, percent
};

// BT ... ET for text at origin. Glyphs missing from font are skipped (their advance kept).
QByteArray shapedTextOperators(const ShapedText& text, const PreparedFont& font, const TextStyle& style,
                               QPointF origin);
// The same, appended to out.
void appendShapedTextOperators(QByteArray& out, const ShapedText& text, const PreparedFont& font,
                               const TextStyle& style, QPointF origin);

}  // namespace quor::detail
