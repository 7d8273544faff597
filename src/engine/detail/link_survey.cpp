/*
 * Reduces each link annotation of a page to one number. linkTargets walks /Annots and hands each
 * link to targetOf, which calls MuPDF without a guard of its own and so relies on the attempt
 * around it.
 */
#include "engine/detail/link_survey.h"

#include "engine/detail/context.h"
#include "engine/detail/guard.h"
#include "engine/detail/page_handle.h"
#include "engine/pdf_page.h"

namespace quor::detail {

namespace {

// Where one link annotation leads (raw: inside a guarded body).
int targetOf(fz_context* ctx, pdf_document* doc, pdf_obj* link)
{
    // /Dest is preferred; the action is looked at only when there is none.
    pdf_obj* destination = pdf_dict_get(ctx, link, PDF_NAME(Dest));
    if (!destination) {
        pdf_obj* action = pdf_dict_get(ctx, link, PDF_NAME(A));
        if (!action)
            return -1;
        if (!pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
            return kExternalLink;
        destination = pdf_dict_get(ctx, action, PDF_NAME(D));
    }
    if (pdf_is_name(ctx, destination) || pdf_is_string(ctx, destination))
        destination = pdf_lookup_dest(ctx, doc, destination);
    // A named destination may lead to a dictionary that wraps the real array in /D.
    if (pdf_is_dict(ctx, destination))
        destination = pdf_dict_get(ctx, destination, PDF_NAME(D));
    // Anything but an array gives null here and so ends as -1.
    pdf_obj* page = pdf_array_get(ctx, destination, 0);
    if (!pdf_is_indirect(ctx, page))
        return -1;
    return pdf_lookup_page_number(ctx, doc, page);
}

}  // namespace

std::vector<int> linkTargets(const PDFPage& page)
{
    std::vector<int> targets;
    fz_context* ctx = context();
    const PageHandle& handle = page.handle();
    pdf_document* doc = handle.doc();
    pdf_obj* pageObj = handle.obj.get();
    int count = 0;
    if (!attempt(ctx, [&] {
            count = pdf_array_len(ctx, pdf_dict_get(ctx, pageObj, PDF_NAME(Annots)));
        }))
        return targets;
    for (int i = 0; i < count; ++i) {
        bool isLink = false;
        int target = -1;
        // Guarded one by one, so a broken annotation does not end the walk. isLink is set before
        // targetOf runs, so a link whose target fails still gets its entry, as -1.
        if (!attempt(ctx, [&] {
                pdf_obj* annots = pdf_dict_get(ctx, pageObj, PDF_NAME(Annots));
                pdf_obj* link = pdf_array_get(ctx, annots, i);
                pdf_obj* subtype = pdf_dict_get(ctx, link, PDF_NAME(Subtype));
                isLink = pdf_name_eq(ctx, subtype, PDF_NAME(Link));
                if (isLink)
                    target = targetOf(ctx, doc, link);
            }))
            target = -1;
        if (isLink)
            targets.push_back(target < 0 && target != kExternalLink ? -1 : target);
    }
    return targets;
}

}  // namespace quor::detail
