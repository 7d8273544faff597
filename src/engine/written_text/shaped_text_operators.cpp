#include "engine/written_text/shaped_text_operators.h"

#include "engine/written_text/pdf_number.h"

namespace quor::detail {

namespace {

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
    if (!text.face || text.glyphs.empty())
        return out;
    const double toGlyphSpace = 1000.0 / double(text.face->unitsPerEm());

    out += "BT\n/" + style.fontResource + ' ' + pdfNumber(style.size) + " Tf\n";
    out += pdfColorComponent(style.color.red8()) + ' ' + pdfColorComponent(style.color.green8()) + ' ' +
           pdfColorComponent(style.color.blue8()) + " rg\n";
    if (style.invisible)
        out += "3 Tr\n";
    if (style.horizontalScale != 100)
        out += pdfNumber(style.horizontalScale) + " Tz\n";
    out += "1 0 0 1 " + pdfNumber(origin.x()) + ' ' + pdfNumber(origin.y()) + " Tm\n";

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
        double glyphRise = g.yOffset * style.size / double(text.face->unitsPerEm());
        if (glyphRise != rise) {
            closeArray();
            out += pdfNumber(glyphRise) + " Ts\n";
            rise = glyphRise;
        }
        pending += g.xOffset * toGlyphSpace;
        QByteArray move = pdfNumber(-pending);
        if (move != "0") {
            if (!inArray) {
                out += '[';
                inArray = true;
            }
            closeString();
            out += move;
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
    closeArray();
    if (rise != 0)
        out += "0 Ts\n";
    out += "ET\n";
    return out;
}

}  // namespace quor::detail
