// Internal to the engine: one line of text shaped with HarfBuzz in one face, the unit that is
// both measured (textAdvance) and drawn (content streams, free-text appearances), so that the
// measured width is exactly the drawn width.
// Ownership: a value; it keeps its face alive. Threading: any thread. Errors: nothing throws.
// Units: font units of the face (unitsPerEm per em); advance(size) converts to points.
#pragma once

#include "engine/written_text/font_face.h"

#include <QString>

#include <memory>
#include <vector>

namespace quor::detail {

struct ShapedGlyph {
    unsigned glyph = 0;   // glyph ID in the face
    int advance = 0;      // shaped horizontal advance (kerning included)
    int xOffset = 0;      // offset from the pen position
    int yOffset = 0;
    // The characters this glyph stands for, as a range of the line's text (empty for the
    // 2nd..nth glyph of a cluster); drives the ToUnicode map (ShapedText::textOf).
    int textStart = 0;
    int textLength = 0;
};

struct ShapedText {
    std::shared_ptr<const FontFace> face;
    QString text;
    std::vector<ShapedGlyph> glyphs;

    // Sum of shaped advances in font units.
    long long advanceUnits() const;
    // The advance width in points at size.
    double advance(double size) const;
    // The characters glyph stands for.
    QString textOf(const ShapedGlyph& glyph) const { return text.mid(glyph.textStart, glyph.textLength); }
};

// Shapes text as one line, left to right, in the face fontForText picks for fontName. Line
// breaks and other control characters are dropped. The face is null only when no font file can
// be loaded at all; the glyph list is then empty.
ShapedText shapeText(const QString& text, const QString& fontName);
// Shapes text in the given face.
ShapedText shapeText(const QString& text, std::shared_ptr<const FontFace> face);

}  // namespace quor::detail
