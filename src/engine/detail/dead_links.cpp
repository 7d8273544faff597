#include "engine/detail/dead_links.h"

#include "engine/detail/guard.h"
#include "engine/detail/page_lookup.h"

#include <vector>

namespace quor::detail {

namespace {

// Whether a destination (explicit array, or the dictionary form holding one under /D) names
// no page: no destination at all, an empty array, or a null first element (also a reference
// to an object that is gone).
bool namesNoPage(fz_context* ctx, pdf_obj* destination)
{
    if (pdf_is_dict(ctx, destination))
        destination = pdf_dict_get(ctx, destination, PDF_NAME(D));
    if (!destination || pdf_is_null(ctx, destination))
        return true;
    if (!pdf_is_array(ctx, destination))
        return false;
    pdf_obj* page = pdf_array_get(ctx, destination, 0);
    return !page || pdf_is_null(ctx, page);
}

// Takes the destination (/Dest, or a GoTo /A) off a link annotation or outline item when it
// leads to no page (raw: runs inside a guarded body).
void clearIfNowhere(fz_context* ctx, pdf_document* doc, pdf_obj* link)
{
    pdf_obj* key = PDF_NAME(Dest);
    pdf_obj* destination = pdf_dict_get(ctx, link, PDF_NAME(Dest));
    if (!destination) {
        pdf_obj* action = pdf_dict_get(ctx, link, PDF_NAME(A));
        if (!pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
            return;
        key = PDF_NAME(A);
        destination = pdf_dict_get(ctx, action, PDF_NAME(D));
    }
    if (pdf_is_name(ctx, destination) || pdf_is_string(ctx, destination)) {
        destination = pdf_lookup_dest(ctx, doc, destination);
        if (!destination)
            return;  // an unknown name: readers already treat it as going nowhere
    }
    if (namesNoPage(ctx, destination))
        pdf_dict_del(ctx, link, key);
}

// The outline's items, each visited once (a damaged outline may loop).
void clearOutlineItemsToNowhere(fz_context* ctx, pdf_document* doc)
{
    int count = 0;
    pdf_obj* first = nullptr;
    if (!attempt(ctx, [&] {
            count = pdf_xref_len(ctx, doc);
            pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
            first = pdf_dict_get(ctx, pdf_dict_get(ctx, root, PDF_NAME(Outlines)), PDF_NAME(First));
        })
        || count <= 0 || !first)
        return;
    std::vector<unsigned char> seen(static_cast<size_t>(count), 0);
    std::vector<pdf_obj*> pending = {first};
    while (!pending.empty()) {
        pdf_obj* item = pending.back();
        pending.pop_back();
        int number = 0;
        pdf_obj* next = nullptr;
        pdf_obj* child = nullptr;
        if (!attempt(ctx, [&] { number = pdf_to_num(ctx, item); }) || number <= 0
            || number >= count || seen[static_cast<size_t>(number)])
            continue;
        seen[static_cast<size_t>(number)] = 1;
        if (!attempt(ctx, [&] {
                next = pdf_dict_get(ctx, item, PDF_NAME(Next));
                child = pdf_dict_get(ctx, item, PDF_NAME(First));
            }))
            continue;
        attempt(ctx, [&] { clearIfNowhere(ctx, doc, item); });
        if (next)
            pending.push_back(next);
        if (child)
            pending.push_back(child);
    }
}

}  // namespace

void clearLinksToNowhere(fz_context* ctx, pdf_document* doc)
{
    int pages = 0;
    if (!attempt(ctx, [&] { pages = pdf_count_pages(ctx, doc); }))
        return;
    for (int i = 0; i < pages; ++i) {
        int count = 0;
        if (!attempt(ctx, [&] {
                pdf_obj* page = borrowPageObject(ctx, doc, i);
                count = pdf_array_len(ctx, pdf_dict_get(ctx, page, PDF_NAME(Annots)));
            }))
            continue;
        for (int j = 0; j < count; ++j) {
            attempt(ctx, [&] {
                pdf_obj* page = borrowPageObject(ctx, doc, i);
                pdf_obj* link = pdf_array_get(ctx, pdf_dict_get(ctx, page, PDF_NAME(Annots)), j);
                if (pdf_name_eq(ctx, pdf_dict_get(ctx, link, PDF_NAME(Subtype)), PDF_NAME(Link)))
                    clearIfNowhere(ctx, doc, link);
            });
        }
    }
    clearOutlineItemsToNowhere(ctx, doc);
}

}  // namespace quor::detail
