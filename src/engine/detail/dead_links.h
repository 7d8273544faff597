// Internal to the engine: links that lead to no page lose their destination in written copies.
//
// A link whose page is not in the document (a page left out of a copy, a removed page, once
// forgetRemovedPages has made references to it null) keeps a destination such as
// [null /XYZ 0 792 0]. Readers differ on what that means: some take the null page for the
// first page and jump there, others call the link broken. clearLinksToNowhere takes such
// destinations off the link annotations of the pages in the page tree: an explicit /Dest, or
// a GoTo action (its /D: an explicit destination, or a named one the document maps to one)
// whose page is null or missing. The annotation itself stays (rectangle, border, place in
// /Annots), so the page's annotations are the same ones and a click on it goes nowhere.
// Outline items leading to no page lose their destination the same way and keep their title
// and place. Named destinations the document does not know and other actions are left as
// they are.
// It is meant for the throwaway document a serialisation works on, never for a document the
// user is editing (there a link waits for its page to come back, for undo and late inserts).
// Threading: the document's thread. Errors: nothing throws; annotations MuPDF cannot read
// are left as they are.
#pragma once

#include "engine/detail/mupdf.h"

namespace quor::detail {

void clearLinksToNowhere(fz_context* ctx, pdf_document* doc);

}  // namespace quor::detail
