// Internal to the engine: form fields of pages taken out of a document do not travel with
// its bytes.
//
// The interactive form is reachable from the catalog, not from the pages, so the widgets of a
// removed page (with the appearance streams that show what was filled in) and the values of
// their fields would be written even though the page is not. dropFieldsOfRemovedPages takes
// out of the form's field tree every widget that belongs to a page outside the page tree and
// every field left without widgets or kids; when no field is left, the form goes. A widget
// belongs to a removed page when it is not listed in the /Annots of any page in the tree and
// its /P is a page outside the tree or it is listed in the /Annots of such a page. Widgets
// listed on a kept page, and fields that never had widgets, are kept as they are.
// It is meant for the throwaway document a serialisation works on, with its page tree mapped
// (pdf_load_page_tree) by the caller, never for a document the user is editing.
// Threading: the document's thread. Errors: nothing throws; parts MuPDF cannot read are left
// as they are.
#pragma once

#include "engine/detail/mupdf.h"

#include <vector>

namespace quor::detail {

// Marks in dropped (sized to the document's cross-reference length) the object numbers of the
// fields and widgets taken out, so that no other reference carries them into the bytes either.
// Returns whether anything was taken out.
bool dropFieldsOfRemovedPages(fz_context* ctx, pdf_document* doc,
                              std::vector<unsigned char>& dropped);

}  // namespace quor::detail
