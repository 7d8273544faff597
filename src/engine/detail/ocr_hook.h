// Internal to the engine: adding recognised text to the pages of a document.
//
// Called by PDFDocument::dataRepresentation with textFromOCR on a throwaway document read
// from the serialised bytes (never on the document the user edits). Gives every page that
// has no text layer an invisible text layer (render mode 3) holding the recognised text.
// Returns false when recognition is not available or fails; the caller then gives no bytes.
// Threading: the calling thread, with its own context and document. Errors: nothing throws.
#pragma once

#include "engine/detail/mupdf.h"

namespace quor::detail {

bool addRecognisedTextLayers(fz_context* ctx, pdf_document* doc);

}  // namespace quor::detail
