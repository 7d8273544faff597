// Internal to the engine: a subset of a face holding only the glyphs a piece of written text
// uses, in the form a PDF embeds, with the 2-byte character codes that select each glyph.
//
// CID-keyed CFF faces (Noto Sans CJK): the subset's bare 'CFF ' table, embedded as
// FontFile3 /CIDFontType0C; a glyph's code is its CID, which for these faces is the original
// glyph ID (the subset keeps the CIDs, only the glyph order changes).
// Name-keyed CFF faces: the bare 'CFF ' table too; codes are the subset's glyph IDs (a
// CIDFontType0 with a name-keyed program selects glyphs by CID = glyph index).
// In both CFF cases the program's FontBBox spans the face's typographic descender to ascender
// vertically: that is the line height viewers reading the bare program find (the PDF font
// descriptor keeps the true bounding box). A program that cannot be rewritten is kept as it is.
// TrueType faces: the whole subset font, embedded as FontFile2 /CIDFontType2; codes are the
// original glyph IDs and cidToGlyph maps them to the subset's glyph IDs (/CIDToGIDMap).
// Threading: any thread. Errors: nothing throws; nullopt when subsetting fails.
#pragma once

#include "engine/written_text/font_face.h"

#include <QByteArray>

#include <map>
#include <optional>
#include <set>

namespace quor::detail {

struct FontSubset {
    OutlineFormat format = OutlineFormat::CidKeyedCff;
    QByteArray program;                     // the bytes to embed
    std::map<unsigned, unsigned> codeForGlyph;  // original glyph ID -> code
    std::map<unsigned, unsigned> cidToGlyph;    // TrueType only: code -> subset glyph ID
};

// The subset of face with glyph 0 and the given glyphs.
std::optional<FontSubset> subsetFont(const FontFace& face, const std::set<unsigned>& glyphs);

}  // namespace quor::detail
