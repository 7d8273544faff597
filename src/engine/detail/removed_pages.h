// Internal to the engine: pages taken out of a document do not travel with its bytes.
//
// A page removed from the page tree stays an object of its document (so that it can be put
// back), and links, outline items, named destinations, structure elements and annotations may
// still point at it. Written as they are, such references would carry the removed page, with
// its contents, into the file. forgetRemovedPages makes every reference to a page that is not
// in the page tree null, so that writing with garbage collection leaves those pages out.
// Form fields and widgets of removed pages are first taken out of the form (see
// removed_fields.h) and references to them are made null too. A logical structure tree that
// reaches a removed page or such a widget is left out together with /MarkInfo: its elements
// for the removed pages hold their texts and widgets, and the rest of the tree is tied to them
// by numbers. Documents with no page removed keep their form and structure as they are.
// Last, links of the kept pages and outline items that lead to a null page lose their
// destination (see dead_links.h).
// It is meant for the throwaway document a serialisation works on, never for a document the
// user is editing (there the references must stay, for undo).
// Threading: the document's thread. Errors: nothing throws; when the page tree cannot be
// read nothing is changed, and objects MuPDF cannot read are left as they are.
#pragma once

#include "engine/detail/mupdf.h"

namespace quor::detail {

void forgetRemovedPages(fz_context* ctx, pdf_document* doc);

}  // namespace quor::detail
