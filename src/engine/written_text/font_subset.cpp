#include "engine/written_text/font_subset.h"

#include "engine/written_text/cff_font_bbox.h"
#include "engine/written_text/cff_reader.h"

#include <hb-subset.h>

#include <string_view>

namespace quor::detail {

namespace {

QByteArray blobBytes(hb_blob_t* blob)
{
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    return QByteArray(data, qsizetype(length));
}

// A face of the tables a CFF subset needs and nothing else (no cmap): the subsetter otherwise
// walks every character the face maps, tens of thousands for a CJK face, to keep a cmap the
// embedded CFF program has no use for. Null when a table cannot be had.
hb_face_t* outlinesOnly(const FontFace& face)
{
    hb_face_t* builder = hb_face_builder_create();
    for (hb_tag_t tag : {HB_TAG('C', 'F', 'F', ' '), HB_TAG('h', 'e', 'a', 'd'), HB_TAG('h', 'h', 'e', 'a'),
                         HB_TAG('h', 'm', 't', 'x'), HB_TAG('m', 'a', 'x', 'p')}) {
        hb_blob_t* blob = hb_face_reference_table(face.hbFace(), tag);
        const bool added = hb_blob_get_length(blob) > 0 && hb_face_builder_add_table(builder, tag, blob);
        hb_blob_destroy(blob);
        if (!added) {
            hb_face_destroy(builder);
            return nullptr;
        }
    }
    return builder;
}

std::optional<FontSubset> subsetFrom(const FontFace& face, hb_face_t* source, const std::set<unsigned>& glyphs);

}  // namespace

std::optional<FontSubset> subsetFont(const FontFace& face, const std::set<unsigned>& glyphs)
{
    if (face.outlineFormat() != OutlineFormat::TrueType) {
        if (hb_face_t* outlines = outlinesOnly(face)) {
            std::optional<FontSubset> subset = subsetFrom(face, outlines, glyphs);
            hb_face_destroy(outlines);
            if (subset)
                return subset;
        }
    }
    return subsetFrom(face, face.hbFace(), glyphs);
}

namespace {

std::optional<FontSubset> subsetFrom(const FontFace& face, hb_face_t* source, const std::set<unsigned>& glyphs)
{
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        return std::nullopt;
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
    hb_set_add(glyphSet, 0);
    for (unsigned g : glyphs)
        hb_set_add(glyphSet, g);
    // No unicode-driven glyphs: exactly the shaped glyphs are kept. Glyph IDs are renumbered
    // (no retain-gids); codes are chosen below so that renderers agree on the glyph meant.
    hb_set_clear(hb_subset_input_unicode_set(input));
    // CFF outlines are written without subroutines (each glyph's charstring whole). Keeping
    // them means taking apart every subroutine of the face (tens of thousands in a CJK face:
    // a megabyte and more of memory set up per subset), and without them a filled form came
    // out smaller still (by 0.1 % of the file with 40 glyphs, by 2 % with 2,000).
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_DESUBROUTINIZE);
    // The text is shaped before it is embedded: the layout tables are of no use in the file,
    // and leaving them out spares the closure over them (most of the work for a CJK face).
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                         HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
                         HB_TAG('m', 'o', 'r', 'x'), HB_TAG('k', 'e', 'r', 'x'), HB_TAG('k', 'e', 'r', 'n')})
        hb_set_add(dropped, tag);

    hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(source, input);
    hb_subset_input_destroy(input);
    if (!plan)
        return std::nullopt;
    hb_face_t* subset = hb_subset_plan_execute_or_fail(plan);
    if (!subset) {
        hb_subset_plan_destroy(plan);
        return std::nullopt;
    }

    FontSubset out;
    out.format = face.outlineFormat();
    std::map<unsigned, unsigned> newForOld;
    const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan);
    for (unsigned g : glyphs) {
        hb_codepoint_t n = hb_map_get(mapping, g);
        if (n != HB_MAP_VALUE_INVALID)
            newForOld[g] = n;
    }

    bool ok = true;
    if (out.format == OutlineFormat::TrueType) {
        hb_blob_t* whole = hb_face_reference_blob(subset);
        out.program = blobBytes(whole);
        hb_blob_destroy(whole);
        for (auto [oldGlyph, newGlyph] : newForOld) {
            out.codeForGlyph[oldGlyph] = oldGlyph;
            out.cidToGlyph[oldGlyph] = newGlyph;
        }
    } else {
        hb_blob_t* cff = hb_face_reference_table(subset, HB_TAG('C', 'F', 'F', ' '));
        out.program = blobBytes(cff);
        hb_blob_destroy(cff);
        // Viewers that take a bare CFF's line height from its FontBBox must see the
        // typographic line, not the union of every glyph's extent.
        std::optional<std::string> lined = withFontBBoxHeight(
            std::string_view(out.program.constData(), size_t(out.program.size())), face.typoDescender(),
            face.typoAscender());
        if (lined)
            out.program = QByteArray(lined->data(), qsizetype(lined->size()));
        std::optional<CffInfo> info = readCff(std::string_view(out.program.constData(), size_t(out.program.size())));
        if (!info) {
            ok = false;
        } else {
            for (auto [oldGlyph, newGlyph] : newForOld) {
                if (newGlyph >= info->glyphCount) {
                    ok = false;
                    break;
                }
                out.codeForGlyph[oldGlyph] = info->cidKeyed ? info->charset[newGlyph] : newGlyph;
            }
        }
    }
    hb_face_destroy(subset);
    hb_subset_plan_destroy(plan);
    if (!ok || out.program.isEmpty())
        return std::nullopt;
    return out;
}

}  // namespace

}  // namespace quor::detail
