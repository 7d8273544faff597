// Internal to the engine: a bare CFF font program with the vertical extent of its Top DICT
// FontBBox replaced.
//
// Text extraction that reads a bare CFF through FreeType (MuPDF's) takes a line's ascender and
// descender from the FontBBox, the only vertical metrics such a program has. CJK fonts carry a
// FontBBox far taller than their lines (Noto Sans CJK: 2.86 em), which makes every extracted
// character box that tall. Writing the typographic ascender and descender there gives boxes as
// tall as the text; the glyphs themselves are untouched.
//
// The program is laid out anew: header, Name, Top DICT, String and Global Subr INDEXes, then
// charset, Encoding, FDSelect, CharStrings, FDArray and the Private DICTs (each followed by its
// local Subrs, whose offset is relative and so kept). Every offset in the Top DICT and the
// FDArray's Font DICTs is written in the fixed 5-byte form, so the layout is known before the
// offsets are. All other DICT entries are copied byte for byte.
// Units: font units (the program's glyph space, 1/unitsPerEm of an em for an OpenType CFF).
// Threading: any thread (pure function). Errors: nothing throws; nullopt when the program is
// malformed or uses a structure this does not rewrite (e.g. more than one font).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quor::detail {

// The program with FontBBox [xMin descent xMax ascent], xMin and xMax as they were (0 when the
// program had no FontBBox).
std::optional<std::string> withFontBBoxHeight(std::string_view cff, long descent, long ascent);

}  // namespace quor::detail
