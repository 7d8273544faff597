// Internal to the engine: adding a Flate-compressed stream object to a document.
// Ownership: returns a new reference (indirect) the caller drops; dict is borrowed and becomes
// the stream's dictionary (it may be null for an empty one).
// Threading: the context's thread. Errors: throws MuPDF errors (call inside fz_try).
#pragma once

#include <cstddef>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace quor::detail {

pdf_obj* addCompressedStream(fz_context* ctx, pdf_document* doc, const char* data, size_t length, pdf_obj* dict);

}  // namespace quor::detail
