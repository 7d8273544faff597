// Internal to the engine: page dictionaries by page index, borrowed.
//
// MuPDF's pdf_lookup_page_obj hands out a borrowed pointer, except while pdf_load_page_tree's
// map is loaded: then it loads the object and hands out a new reference, which callers that
// expect a borrowed one leak (a whole page dictionary per call). borrowPageObject gives a
// borrowed pointer either way, so code running inside a mapped stretch (the sweeps over a
// document being written) can take page objects as it does elsewhere.
// Threading: the document's thread. Errors: throws MuPDF errors; call inside a try.
#pragma once

#include "engine/detail/mupdf.h"

#include <optional>
#include <vector>

namespace quor::detail {

// The page dictionary at index; the document's object cache holds it.
pdf_obj* borrowPageObject(fz_context* ctx, pdf_document* doc, int index);

// Every page dictionary in page order, borrowed, found in one walk of the page tree (a lookup
// by index walks the tree from its root, so looking up every page that way costs the square
// of the page count). Nothing when the tree is not regular (a node whose /Count is not the
// number of pages under it, a loop, a tree deeper than any real file) or disagrees with a
// lookup of its first or last page: callers then look pages up one by one, as MuPDF reads
// such trees. Errors: throws MuPDF errors; call inside a try.
std::optional<std::vector<pdf_obj*>> pageObjectsInOrder(fz_context* ctx, pdf_document* doc);

}  // namespace quor::detail
