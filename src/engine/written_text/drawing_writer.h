// Internal to the engine: drawing a PageDrawing onto a page object of a document, on top of
// whatever the page already shows. The page gets its own copy of its resources (inherited or
// shared ones are left as they are for other pages) with the new fonts, images and opacities
// under names it does not use yet; its existing content is wrapped in q/Q so that the new
// content starts from the default graphics state.
// Threading: the context's thread. Errors: nothing throws; false when preparing or writing
// fails (the page is only changed once every new object was added).
// Units: page space of that page (PDF user space).
#pragma once

#include "engine/pdf_builder.h"

#include <vector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace quor::detail {

bool appendDrawing(fz_context* ctx, pdf_document* doc, pdf_obj* page, const PageDrawing& drawing);
// Draws drawings[i] onto pages[i] for every i, the pages sharing one embedded font per face
// (for a document being built: each font is written and loaded once, not once per page).
bool appendDrawings(fz_context* ctx, pdf_document* doc, const std::vector<pdf_obj*>& pages,
                    const std::vector<const PageDrawing*>& drawings);

}  // namespace quor::detail
