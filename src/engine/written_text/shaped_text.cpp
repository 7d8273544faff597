/*
 * Turns a string into glyphs ready to measure or draw. Control characters are filtered out, a face
 * is chosen for what is left, and HarfBuzz shapes it as a single run whose clusters are mapped
 * back to ranges of the filtered text. Widths are summed from those same glyphs in whole font
 * units and scaled to a size only at the end.
 */
#include "engine/written_text/shaped_text.h"

#include <hb.h>

namespace quor::detail {

long long ShapedText::advanceUnits() const
{
    long long sum = 0;
    for (const ShapedGlyph& g : glyphs)
        sum += g.advance;
    return sum;
}

double ShapedText::advance(double size) const
{
    if (!face)
        return 0;
    // For example, 1200 units at size 12 in a face of 1000 units per em give 14.4.
    return double(advanceUnits()) * size / double(face->unitsPerEm());
}

namespace {

QString drawable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        ushort u = c.unicode();
        // Tabs and line breaks vanish here without leaving a space, so the words on either side
        // join up.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0))
            continue;
        out.append(c);
    }
    return out;
}

}  // namespace

ShapedText shapeText(const QString& text, const QString& fontName)
{
    // Filtered before the face is picked, so control characters have no say in the choice; the
    // second filtering in the other overload then changes nothing.
    QString clean = drawable(text);
    return shapeText(clean, fontForText(clean, fontName));
}

ShapedText shapeText(const QString& text, std::shared_ptr<const FontFace> face)
{
    ShapedText out;
    out.text = drawable(text);
    out.face = std::move(face);
    if (!out.face || out.text.isEmpty())
        return out;

    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(out.text.utf16()), int(out.text.size()), 0,
                        int(out.text.size()));
    hb_buffer_guess_segment_properties(buffer);
    // One line, always drawn left to right: the program writes Chinese and Latin text.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_shape(out.face->hbFont(), buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    out.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.glyph = info[i].codepoint;
        g.advance = pos[i].x_advance;
        g.xOffset = pos[i].x_offset;
        g.yOffset = pos[i].y_offset;
        // Cluster values are UTF-16 indexes into out.text, and glyphs of one cluster stand next to
        // each other. With three characters and clusters 0, 0, 2, the first glyph gets start 0 and
        // length 2, the second stays empty, and the third gets start 2 and length 1.
        bool clusterStart = i == 0 || info[i - 1].cluster != info[i].cluster;
        if (clusterStart) {
            unsigned end = unsigned(out.text.size());
            for (unsigned k = i + 1; k < count; ++k) {
                if (info[k].cluster != info[i].cluster) {
                    end = info[k].cluster;
                    break;
                }
            }
            if (end > info[i].cluster) {
                g.textStart = int(info[i].cluster);
                g.textLength = int(end - info[i].cluster);
            }
        }
        out.glyphs.push_back(g);
    }
    hb_buffer_destroy(buffer);
    return out;
}

}  // namespace quor::detail
