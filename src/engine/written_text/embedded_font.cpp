/*
 * Turns shaped texts that share one face into a subset font and writes that font into a PDF. The
 * first half collects the glyphs the texts draw, has the face cut down to them, and keys widths
 * and Unicode text by the codes the subset assigned. The second half copies these results into PDF
 * objects, streams first and then the dictionaries that point at them. PreparedFont carries
 * everything between the two, so the width array, the ToUnicode map and the content streams all
 * speak of the same codes.
 */
#include "engine/written_text/embedded_font.h"

#include "engine/written_text/font_subset.h"
#include "engine/written_text/pdf_streams.h"
#include "engine/written_text/to_unicode_cmap.h"

#include <set>

namespace quor::detail {

namespace {

// A subset tag of six capital letters, derived from the glyphs so that equal subsets get
// equal names and output stays reproducible.
QByteArray subsetTag(const FontFace& face, const std::set<unsigned>& glyphs)
{
    // The mixing depends on order. The set hands its glyphs over in ascending order, so the tag
    // does not change with the order in which the texts used them.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
        hash ^= v;
        hash *= 1099511628211ull;
    };
    // The cast keeps the result the same whether plain char is signed or unsigned.
    for (char c : face.postscriptName())
        mix(uint8_t(c));
    for (unsigned g : glyphs)
        mix(g);
    QByteArray tag;
    // Takes six base-26 digits, lowest first: a remainder of 0 gives 'A', 25 gives 'Z'.
    for (int i = 0; i < 6; ++i) {
        tag += char('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

}  // namespace

std::optional<PreparedFont> prepareFont(const std::vector<const ShapedText*>& texts)
{
    // The first text decides the face, so an empty list or a first text without a face has nothing
    // to embed.
    if (texts.empty() || !texts.front()->face)
        return std::nullopt;
    PreparedFont out;
    out.face = texts.front()->face;
    const FontFace& face = *out.face;

    std::set<unsigned> glyphs;
    std::map<unsigned, QString> textForGlyph;
    for (const ShapedText* t : texts) {
        // Faces are compared by pointer: two separately loaded objects for the same font count as
        // different.
        if (t->face != out.face)
            return std::nullopt;
        for (const ShapedGlyph& g : t->glyphs) {
            glyphs.insert(g.glyph);
            // The first text seen for a glyph wins, since a code can map to one string only.
            // Glyphs that carry no text of their own are still embedded but get no ToUnicode
            // entry.
            if (g.textLength > 0 && !textForGlyph.count(g.glyph))
                textForGlyph[g.glyph] = t->textOf(g);
        }
    }
    std::optional<FontSubset> subset = subsetFont(face, glyphs);
    if (!subset)
        return std::nullopt;
    out.format = subset->format;
    out.program = subset->program;
    out.codeForGlyph = subset->codeForGlyph;
    out.baseFont = subsetTag(face, glyphs) + '+' + QByteArray::fromStdString(face.postscriptName());

    // Font units to thousandths of an em: with 2048 units per em, an advance of 1024 becomes 500.
    const double scale = 1000.0 / double(face.unitsPerEm());
    // Keyed by code, because the loop below runs in glyph ID order and the codes need not rise
    // with it.
    std::map<unsigned, double> widthForCode;
    std::map<unsigned, QString> textForCode;
    for (unsigned g : glyphs) {
        auto code = out.codeForGlyph.find(g);
        if (code == out.codeForGlyph.end())
            return std::nullopt;  // every drawn glyph needs a code
        // Written as a single-precision real by the PDF writer: keep that value.
        double width = double(float(face.glyphAdvance(g) * scale));
        widthForCode[code->second] = width;
        out.widthForGlyph[g] = width;
        if (auto t = textForGlyph.find(g); t != textForGlyph.end())
            textForCode[code->second] = t->second;
    }
    // Map order makes the codes ascending and unique, which the run building in addPreparedFont
    // relies on.
    out.widths.assign(widthForCode.begin(), widthForCode.end());
    out.toUnicode = toUnicodeCMap(textForCode);

    // With no mapping given the map stays empty, and addPreparedFont then writes /Identity.
    if (out.format == OutlineFormat::TrueType && !subset->cidToGlyph.empty()) {
        unsigned last = subset->cidToGlyph.rbegin()->first;
        // Two bytes for each code from 0 to the highest one used; codes in between without a glyph
        // stay zero and so point at glyph 0. Code 3 with glyph 0x0102 puts 0x01 at byte 6 and 0x02
        // at byte 7.
        out.cidToGidMap = QByteArray(qsizetype(last + 1) * 2, '\0');
        for (auto [cid, gid] : subset->cidToGlyph) {
            out.cidToGidMap[qsizetype(cid) * 2] = char(gid >> 8);
            out.cidToGidMap[qsizetype(cid) * 2 + 1] = char(gid & 0xff);
        }
    }

    for (int i = 0; i < 4; ++i)
        out.bbox[i] = face.bbox[i] * scale;
    // The typographic line, as in the embedded CFF's FontBBox: poppler takes a character's
    // height from these, and lines set 1.4 em apart must not overlap.
    out.ascent = face.typoAscender() * scale;
    out.descent = face.typoDescender() * scale;
    out.capHeight = face.capHeight() * scale;
    return out;
}

pdf_obj* addPreparedFont(fz_context* ctx, pdf_document* doc, const PreparedFont& font)
{
    const bool trueType = font.format == OutlineFormat::TrueType;
    pdf_obj* fileDict = nullptr;
    pdf_obj* fileRef = nullptr;
    pdf_obj* descriptor = nullptr;
    pdf_obj* cidFont = nullptr;
    pdf_obj* mapRef = nullptr;
    pdf_obj* unicodeRef = nullptr;
    pdf_obj* type0 = nullptr;
    // Without fz_var, values assigned inside fz_try could be lost when an error jumps to the
    // cleanup, and the wrong pointers would be dropped.
    fz_var(fileDict);
    fz_var(fileRef);
    fz_var(descriptor);
    fz_var(cidFont);
    fz_var(mapRef);
    fz_var(unicodeRef);
    fz_var(type0);
    fz_try(ctx)
    {
        // Length1 is the size of the TrueType program before compression; a bare CFF program is
        // identified by its Subtype instead.
        fileDict = pdf_new_dict(ctx, doc, 3);
        if (trueType)
            pdf_dict_put_int(ctx, fileDict, PDF_NAME(Length1), font.program.size());
        else
            pdf_dict_put(ctx, fileDict, PDF_NAME(Subtype), PDF_NAME(CIDFontType0C));
        fileRef = addCompressedStream(ctx, doc, font.program.constData(), size_t(font.program.size()), fileDict);

        descriptor = pdf_add_new_dict(ctx, doc, 12);
        pdf_dict_put(ctx, descriptor, PDF_NAME(Type), PDF_NAME(FontDescriptor));
        pdf_dict_put_name(ctx, descriptor, PDF_NAME(FontName), font.baseFont.constData());
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(Flags), 4);  // symbolic: glyphs chosen by code
        pdf_dict_put_rect(ctx, descriptor, PDF_NAME(FontBBox),
                          fz_make_rect(float(font.bbox[0]), float(font.bbox[1]), float(font.bbox[2]),
                                       float(font.bbox[3])));
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(ItalicAngle), 0);
        pdf_dict_put_real(ctx, descriptor, PDF_NAME(Ascent), font.ascent);
        pdf_dict_put_real(ctx, descriptor, PDF_NAME(Descent), font.descent);
        pdf_dict_put_real(ctx, descriptor, PDF_NAME(CapHeight), font.capHeight);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(StemV), 80);
        pdf_dict_put(ctx, descriptor, trueType ? PDF_NAME(FontFile2) : PDF_NAME(FontFile3), fileRef);

        cidFont = pdf_add_new_dict(ctx, doc, 8);
        pdf_dict_put(ctx, cidFont, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, cidFont, PDF_NAME(Subtype), trueType ? PDF_NAME(CIDFontType2) : PDF_NAME(CIDFontType0));
        pdf_dict_put_name(ctx, cidFont, PDF_NAME(BaseFont), font.baseFont.constData());
        pdf_obj* info = pdf_dict_put_dict(ctx, cidFont, PDF_NAME(CIDSystemInfo), 3);
        pdf_dict_put_string(ctx, info, PDF_NAME(Registry), "Adobe", 5);
        pdf_dict_put_string(ctx, info, PDF_NAME(Ordering), "Identity", 8);
        pdf_dict_put_int(ctx, info, PDF_NAME(Supplement), 0);
        pdf_dict_put(ctx, cidFont, PDF_NAME(FontDescriptor), descriptor);
        // The width a viewer assumes for codes that /W does not list.
        pdf_dict_put_int(ctx, cidFont, PDF_NAME(DW), 1000);
        // /W as runs of consecutive codes: c [w1 w2 ...].
        pdf_obj* w = pdf_dict_put_array(ctx, cidFont, PDF_NAME(W), int(font.widths.size()) * 2);
        pdf_obj* run = nullptr;
        unsigned next = 0;
        for (const auto& [code, width] : font.widths) {
            // A gap in the codes starts a new run. Widths 1:500, 2:600, 5:250 become [1 [500 600]
            // 5 [250]]. The null check covers the first code, which may itself equal the initial
            // next.
            if (!run || code != next) {
                pdf_array_push_int(ctx, w, code);
                run = pdf_array_push_array(ctx, w, 4);
            }
            // Whole widths are written as integers, which keeps the array short; others keep their
            // fraction.
            if (width == double(int64_t(width)))
                pdf_array_push_int(ctx, run, int64_t(width));
            else
                pdf_array_push_real(ctx, run, width);
            next = code + 1;
        }
        if (trueType) {
            if (font.cidToGidMap.isEmpty()) {
                pdf_dict_put(ctx, cidFont, PDF_NAME(CIDToGIDMap), PDF_NAME(Identity));
            } else {
                mapRef = addCompressedStream(ctx, doc, font.cidToGidMap.constData(), size_t(font.cidToGidMap.size()),
                                             nullptr);
                pdf_dict_put(ctx, cidFont, PDF_NAME(CIDToGIDMap), mapRef);
            }
        }

        unicodeRef = addCompressedStream(ctx, doc, font.toUnicode.constData(), size_t(font.toUnicode.size()), nullptr);

        // Made last, when all it refers to exists. It is the one object not dropped in fz_always,
        // because its reference goes to the caller.
        type0 = pdf_add_new_dict(ctx, doc, 6);
        pdf_dict_put(ctx, type0, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, type0, PDF_NAME(Subtype), PDF_NAME(Type0));
        pdf_dict_put_name(ctx, type0, PDF_NAME(BaseFont), font.baseFont.constData());
        pdf_dict_put(ctx, type0, PDF_NAME(Encoding), PDF_NAME(Identity_H));
        pdf_obj* descendants = pdf_dict_put_array(ctx, type0, PDF_NAME(DescendantFonts), 1);
        pdf_array_push(ctx, descendants, cidFont);
        pdf_dict_put(ctx, type0, PDF_NAME(ToUnicode), unicodeRef);
    }
    fz_always(ctx)
    {
        // The dictionaries hold their own references, so the local ones are given up on success
        // and failure alike; those never assigned are null, which MuPDF's drop functions accept.
        pdf_drop_obj(ctx, fileDict);
        pdf_drop_obj(ctx, fileRef);
        pdf_drop_obj(ctx, descriptor);
        pdf_drop_obj(ctx, cidFont);
        pdf_drop_obj(ctx, mapRef);
        pdf_drop_obj(ctx, unicodeRef);
    }
    fz_catch(ctx)
    {
        // On failure no caller receives the font, so its reference is released here before the
        // error goes on.
        pdf_drop_obj(ctx, type0);
        fz_rethrow(ctx);
    }
    return type0;
}

}  // namespace quor::detail
