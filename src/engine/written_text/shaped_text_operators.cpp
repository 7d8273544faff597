/*
 * Writes one text object for a shaped line: first the font, colour and position, then the glyph
 * codes. While walking the glyphs it tracks the gap between where the font's own width leaves the
 * pen and where shaping wants it. A gap becomes a number in the TJ array, and glyphs without one
 * share a hex string. A change of height ends the array, since Ts is an operator and cannot stand
 * inside it.
 */
#include "engine/written_text/shaped_text_operators.h"

#include "engine/written_text/pdf_number.h"

namespace quor::detail {

namespace {

// Writes exactly four digits, high digit first, so 0x2A becomes 002A; bits above the low 16 are
// dropped.
void appendHexCode(QByteArray& out, unsigned code)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(digits[(code >> shift) & 0xf]);
}

}  // namespace

QByteArray shapedTextOperators(const ShapedText& text, const PreparedFont& font, const TextStyle& style,
                               QPointF origin)
{
    QByteArray out;
    appendShapedTextOperators(out, text, font, style, origin);
    return out;
}

void appendShapedTextOperators(QByteArray& out, const ShapedText& text, const PreparedFont& font,
                               const TextStyle& style, QPointF origin)
{
    if (!text.face || text.glyphs.empty())
        return;
    // TJ numbers are thousandths of the font size: in a face of 2048 units per em, an advance of
    // 1024 becomes 500.
    const double toGlyphSpace = 1000.0 / double(text.face->unitsPerEm());

    // About a dozen bytes a glyph: four hex digits, and a position where shaping moved it.
    out.reserve(out.size() + 96 + qsizetype(text.glyphs.size()) * 12);
    out += "BT\n/";
    out += style.fontResource;
    out += ' ';
    appendOperands(out, {style.size});
    out += "Tf\n";
    for (int component : {style.color.red8(), style.color.green8(), style.color.blue8()}) {
        appendColorComponent(out, component);
        out += ' ';
    }
    out += "rg\n";
    if (style.invisible)
        out += "3 Tr\n";
    if (style.horizontalScale != 100) {
        appendOperands(out, {style.horizontalScale});
        out += "Tz\n";
    }
    out += "1 0 0 1 ";
    appendOperands(out, {origin.x(), origin.y()});
    out += "Tm\n";

    // Pending horizontal movement (glyph space, positive = to the right) before the next glyph.
    double pending = 0;
    double rise = 0;
    bool inArray = false;
    bool inString = false;
    auto closeString = [&] {
        if (inString) {
            out += '>';
            inString = false;
        }
    };
    auto closeArray = [&] {
        closeString();
        if (inArray) {
            out += "] TJ\n";
            inArray = false;
        }
    };
    for (const ShapedGlyph& g : text.glyphs) {
        auto code = font.codeForGlyph.find(g.glyph);
        auto width = font.widthForGlyph.find(g.glyph);
        if (code == font.codeForGlyph.end() || width == font.widthForGlyph.end()) {
            pending += g.advance * toGlyphSpace;
            continue;
        }
        // Unlike the TJ numbers, the rise is already scaled by the font size: an offset of 100 in
        // a 1000-unit face at size 12 gives 1.2.
        double glyphRise = g.yOffset * style.size / double(text.face->unitsPerEm());
        if (glyphRise != rise) {
            // Horizontal movement still pending is kept and opens the next array.
            closeArray();
            appendOperands(out, {glyphRise});
            out += "Ts\n";
            rise = glyphRise;
        }
        pending += g.xOffset * toGlyphSpace;
        // TJ subtracts its numbers, hence the sign change. A glyph 500 wide with a shaped advance
        // of 480 leaves -20 pending, and the 20 written pulls the next glyph left.
        if (!pdfNumberIsZero(-pending)) {
            if (!inArray) {
                out += '[';
                inArray = true;
            }
            closeString();
            appendPdfNumber(out, -pending);
        }
        if (!inArray) {
            out += '[';
            inArray = true;
        }
        if (!inString) {
            out += '<';
            inString = true;
        }
        appendHexCode(out, code->second);
        // After the glyph the pen stands at width; shaping wants it at advance (less the
        // offset already applied).
        pending = (g.advance - g.xOffset) * toGlyphSpace - width->second;
    }
    // Movement still pending after the last drawn glyph is not written, as no glyph follows that
    // it could shift.
    closeArray();
    // The rise is text state that outlasts ET, so it would lift later text if left set.
    if (rise != 0)
        out += "0 Ts\n";
    out += "ET\n";
}

}  // namespace quor::detail
