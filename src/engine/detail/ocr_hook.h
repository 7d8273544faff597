// Internal to the engine: adding recognised text to the pages of a document.
//
// Called by PDFDocument::dataRepresentation with textFromOCR on a throwaway document read
// from the serialised bytes (never on the document the user edits). Gives every page that
// has no text layer an invisible text layer (render mode 3) holding the recognised text.
// Returns false when recognition is not available, fails or was stopped through `stop`; the
// caller then gives no bytes. `progress` (may be empty) hears of every page done.
// Threading: the calling thread, with its own context and document; progress is called there.
// Errors: nothing throws.
#pragma once

#include "engine/detail/mupdf.h"

#include <functional>
#include <stop_token>

namespace quor::detail {

bool addRecognisedTextLayers(fz_context* ctx, pdf_document* doc, std::stop_token stop,
                             const std::function<void(int done, int total)>& progress);

}  // namespace quor::detail
