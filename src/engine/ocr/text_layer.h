// Writing recognised text into a PDF page as an invisible text layer (render mode 3): the page
// looks exactly as before, while its text can be searched, selected and copied in any viewer.
// The text is set in a subset of the program's written font (Noto Sans CJK SC here, which
// covers Chinese and Latin), embedded with a ToUnicode map; each run is placed on its
// recognised baseline and stretched horizontally to its recognised width.
//
// Coordinates: runs are in pixels of the page image the recogniser saw; imageToPage maps those
// pixels to the PDF's own page space (origin bottom left, y up).
// Threading: the context's thread. Errors: nothing throws; false when the layer could not be
// written, in which case the page may hold an unused font object but its content is intact.
#pragma once

#include "engine/detail/mupdf.h"
#include "engine/ocr/text_runs.h"

#include <vector>

namespace quor::ocr {

bool addInvisibleText(fz_context* ctx, pdf_document* doc, pdf_obj* pageObject,
                      const std::vector<TextRun>& runs, fz_matrix imageToPage);

}  // namespace quor::ocr
