#include "engine/detail/pdf_ref.h"

#include "engine/detail/guard.h"

namespace quor::detail {

void renumberOpenPages(fz_context* ctx, pdf_document* doc)
{
    for (fz_page* page = doc->super.open; page; page = page->next) {
        pdf_obj* obj = reinterpret_cast<pdf_page*>(page)->obj;
        int number = -1;
        if (!attempt(ctx, [&] { number = pdf_lookup_page_number(ctx, doc, obj); }))
            number = -1;
        page->number = number;
    }
}

}  // namespace quor::detail
