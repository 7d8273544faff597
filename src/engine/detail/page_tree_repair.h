// Internal to the engine: documents whose page tree is broken.
//
// MuPDF repairs damaged cross-reference tables but not a missing or damaged page tree; such
// a file opens with no pages. When the tree gives no page but the file holds page
// dictionaries, a new page tree is made of them, in the order they appear in the file.
// Threading: the document's thread. Errors: nothing throws; false when nothing was repaired.
#pragma once

#include "engine/detail/mupdf.h"

namespace quor::detail {

bool repairPageTree(fz_context* ctx, pdf_document* doc);

}  // namespace quor::detail
