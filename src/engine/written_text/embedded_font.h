// Internal to the engine: a font embedded in a PDF for text the program writes.
//
// prepareFont does all the C++ work outside the engine (subsetting, widths, ToUnicode map);
// addPreparedFont then writes the PDF objects: a Type0 font with /Encoding /Identity-H whose
// descendant is a CIDFontType0 (CFF program, FontFile3 /CIDFontType0C) or CIDFontType2
// (TrueType program, FontFile2), Adobe-Identity-0, with /W and a ToUnicode CMap keyed by the
// same 2-byte codes the content streams draw.
// Ownership: addPreparedFont returns a new reference the caller drops (pdf_drop_obj).
// Threading: prepareFont on any thread; addPreparedFont on the document's context's thread.
// Errors: prepareFont gives nullopt on failure; addPreparedFont throws MuPDF errors (call it
// inside fz_try; it holds no C++ objects across MuPDF calls).
// Units: widths and metrics in glyph space (1000 per em).
#pragma once

#include "engine/written_text/font_face.h"
#include "engine/written_text/shaped_text.h"

#include <QByteArray>

#include <map>
#include <optional>
#include <utility>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace quor::detail {

struct PreparedFont {
    std::shared_ptr<const FontFace> face;
    OutlineFormat format = OutlineFormat::CidKeyedCff;
    QByteArray baseFont;                 // "ABCDEF+NotoSansCJKsc-Regular"
    QByteArray program;                  // bare CFF table or whole TrueType font
    QByteArray toUnicode;                // CMap text
    QByteArray cidToGidMap;              // TrueType only: 2 bytes per code, big-endian
    std::vector<std::pair<unsigned, double>> widths;  // code -> width, ascending codes
    std::map<unsigned, unsigned> codeForGlyph;        // original glyph ID -> code
    std::map<unsigned, double> widthForGlyph;         // original glyph ID -> width as written
    double bbox[4] = {0, 0, 0, 0};
    double ascent = 0, descent = 0, capHeight = 0;  // typographic ascent and descent
};

// A subset of the texts' face with every glyph the texts use. All texts must share one face.
std::optional<PreparedFont> prepareFont(const std::vector<const ShapedText*>& texts);

// Adds the font's objects to doc and returns the Type0 font (indirect reference).
pdf_obj* addPreparedFont(fz_context* ctx, pdf_document* doc, const PreparedFont& font);

}  // namespace quor::detail
