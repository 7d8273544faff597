#include "engine/detail/pdf_ref.h"

#include "engine/detail/guard.h"

namespace quor::detail {

void renumberOpenPages(fz_context* ctx, pdf_document* doc)
{
    if (!doc->super.open)
        return;
    // With the page tree mapped, each lookup is a search instead of a walk of the tree.
    const bool mapped = attempt(ctx, [&] { pdf_load_page_tree(ctx, doc); });
    for (fz_page* page = doc->super.open; page; page = page->next) {
        pdf_obj* obj = reinterpret_cast<pdf_page*>(page)->obj;
        int number = -1;
        if (!attempt(ctx, [&] { number = pdf_lookup_page_number(ctx, doc, obj); }))
            number = -1;
        page->number = number;
    }
    if (mapped)
        pdf_drop_page_tree(ctx, doc);
}

}  // namespace quor::detail
