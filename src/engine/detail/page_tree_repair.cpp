/*
 * Rebuilds a page tree for a document that reports no pages, by scanning the cross-reference table
 * for page dictionaries. The finds are sorted by file position, hung under one new flat Pages
 * node, and that node is put into the document's root. MuPDF errors are caught at each step, and
 * the final page count decides the result.
 */
#include "engine/detail/page_tree_repair.h"

#include "engine/detail/guard.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quor::detail {

namespace {

int countPages(fz_context* ctx, pdf_document* doc)
{
    int count = 0;
    // A count that throws is treated as zero, so an unreadable tree leads to a rebuild just as an
    // empty one does.
    if (!attempt(ctx, [&] { count = pdf_count_pages(ctx, doc); }))
        return 0;
    return count;
}

}  // namespace

bool repairPageTree(fz_context* ctx, pdf_document* doc)
{
    if (countPages(ctx, doc) > 0)
        return false;
    int objects = 0;
    if (!attempt(ctx, [&] { objects = pdf_xref_len(ctx, doc); }))
        return false;
    // (file offset, object number) of every page dictionary.
    std::vector<std::pair<int64_t, int>> pages;
    // Object 0 is the head of the free list and never a real object.
    for (int number = 1; number < objects; ++number) {
        bool isPage = false;
        int64_t offset = 0;
        // Guarded one by one, so an object that fails to load is passed over and the scan goes on.
        attempt(ctx, [&] {
            pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, number);
            if (!entry || entry->type == 0 || entry->type == 'f')
                return;
            offset = entry->ofs;
            if (entry->type == 'o') {
                // Inside an object stream: ordered by where that stream is.
                pdf_xref_entry* container = pdf_get_xref_entry(ctx, doc, static_cast<int>(entry->ofs));
                // For an object in a stream, ofs holds the number of the containing stream, not a
                // file position.
                offset = container ? container->ofs : 0;
            }
            pdf_obj* obj = pdf_load_object(ctx, doc, number);
            isPage = pdf_is_dict(ctx, obj)
                && pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), PDF_NAME(Page));
            pdf_drop_obj(ctx, obj);
        });
        if (isPage)
            pages.emplace_back(offset, number);
    }
    if (pages.empty())
        return false;
    // Pages from one object stream share an offset and fall back to object number: (900, 4), (300,
    // 9), (300, 7) become 7, 9, 4.
    std::stable_sort(pages.begin(), pages.end());
    const auto* found = &pages;
    const bool rebuilt = attempt(ctx, [&] {
        pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        if (!pdf_is_dict(ctx, root))
            return;
        pdf_obj* tree = pdf_add_new_dict(ctx, doc, 4);
        fz_try(ctx)
        {
            pdf_dict_put(ctx, tree, PDF_NAME(Type), PDF_NAME(Pages));
            pdf_obj* kids = pdf_dict_put_array(ctx, tree, PDF_NAME(Kids), static_cast<int>(found->size()));
            for (const auto& entry : *found) {
                pdf_obj* page = pdf_new_indirect(ctx, doc, entry.second, 0);
                // The array takes over the reference and keeps the page alive for the next line.
                pdf_array_push_drop(ctx, kids, page);
                pdf_dict_put(ctx, pdf_resolve_indirect(ctx, page), PDF_NAME(Parent), tree);
            }
            pdf_dict_put_int(ctx, tree, PDF_NAME(Count), static_cast<int64_t>(found->size()));
            // Linked last, so an error while the node is being filled leaves the root's Pages
            // entry as it was.
            pdf_dict_put(ctx, root, PDF_NAME(Pages), tree);
        }
        fz_always(ctx) { pdf_drop_obj(ctx, tree); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    // A root that is not a dictionary ends the step above without an error, so the recount is what
    // tells whether pages can now be found.
    return rebuilt && countPages(ctx, doc) > 0;
}

}  // namespace quor::detail
