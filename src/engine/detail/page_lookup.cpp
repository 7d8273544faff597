#include "engine/detail/page_lookup.h"

namespace quor::detail {

pdf_obj* borrowPageObject(fz_context* ctx, pdf_document* doc, int index)
{
    pdf_obj* page = pdf_lookup_page_obj(ctx, doc, index);
    // With the map, the lookup went through pdf_load_object (a new reference); the cache
    // entry keeps the object alive after this drop.
    if (doc->fwd_page_map)
        pdf_drop_obj(ctx, page);
    return page;
}

}  // namespace quor::detail
