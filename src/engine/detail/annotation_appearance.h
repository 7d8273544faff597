// Internal to the engine: keeping an annotation's appearance stream in step with its
// properties.
//
// Highlight, Underline, Square, Text and Ink appearances are made by MuPDF; free text is
// written by the program's own writer (writeFreeTextAppearance), falling back to MuPDF's
// when that fails. MuPDF fits /Rect to what it draws; the program's bounds are kept as set
// (the drawing is clipped to them, or for icons scaled into them).
// An annotation off its page's /Annots is only marked stale; it is drawn again when it is
// added back. Threading: the document's thread. Errors: nothing throws; a failed appearance
// leaves none rather than an outdated one.
#pragma once

#include "engine/detail/mupdf.h"

namespace quor {
class PDFAnnotation;
struct PageHandle;
}  // namespace quor

namespace quor::detail {

void refreshAppearance(fz_context* ctx, PDFAnnotation& annotation);

// Whether the page's /Annots holds the annotation dictionary ref.
bool listsAnnotation(fz_context* ctx, PageHandle& page, pdf_obj* ref);

}  // namespace quor::detail
