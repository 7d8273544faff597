#include "engine/detail/page_handle.h"

#include "engine/detail/guard.h"

namespace quor {

namespace {

// Loads the page at a known tree index; false when MuPDF handed out another loaded page
// under that number (numbers out of date), which the caller repairs and retries.
pdf_page* loadAt(fz_context* ctx, pdf_document* doc, pdf_obj* ref, int index)
{
    pdf_page* page = nullptr;
    detail::guarded(ctx, [&] { page = pdf_load_page(ctx, doc, index); });
    if (pdf_to_num(ctx, page->obj) != pdf_to_num(ctx, ref)) {
        fz_drop_page(ctx, &page->super);
        return nullptr;
    }
    return page;
}

}  // namespace

pdf_page* PageHandle::load(fz_context* ctx)
{
    if (loaded)
        return loaded;
    pdf_document* document = doc();
    pdf_obj* ref = obj.get();
    int index = treeIndex(ctx);
    if (index >= 0) {
        loaded = loadAt(ctx, document, ref, index);
        if (!loaded) {
            detail::renumberOpenPages(ctx, document);
            loaded = loadAt(ctx, document, ref, index);
        }
        if (!loaded)
            throw detail::EngineFailure("page does not load");
        return loaded;
    }
    // A page outside the page tree (removed from its document) is put back at the end for
    // the moment it takes to load it.
    pdf_page* page = nullptr;
    detail::guarded(ctx, [&] {
        pdf_insert_page(ctx, document, -1, ref);
        int last = pdf_count_pages(ctx, document) - 1;
        fz_try(ctx) { page = pdf_load_page(ctx, document, last); }
        fz_always(ctx) { pdf_delete_page(ctx, document, last); }
        fz_catch(ctx) { fz_rethrow(ctx); }
        page->super.number = -1;
    });
    loaded = page;
    return loaded;
}

void PageHandle::unload()
{
    if (loaded)
        fz_drop_page(detail::context(), &loaded->super);
    loaded = nullptr;
}

int PageHandle::treeIndex(fz_context* ctx) const
{
    int index = -1;
    pdf_document* document = doc();
    pdf_obj* ref = obj.get();
    if (!detail::attempt(ctx, [&] { index = pdf_lookup_page_number(ctx, document, ref); }))
        return -1;
    return index;
}

}  // namespace quor
