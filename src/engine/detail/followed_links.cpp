/*
 * Lists where MuPDF sends the links of a page and the items of an outline. Both public functions
 * let MuPDF load its own list, pass each address through pageOf, copy the results into plain
 * values and then drop the list. A list that cannot be loaded gives an empty result.
 */
#include "engine/detail/followed_links.h"

#include "engine/detail/context.h"
#include "engine/detail/document_handle.h"
#include "engine/detail/guard.h"
#include "engine/detail/link_survey.h"
#include "engine/detail/page_handle.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"

namespace quor::detail {

namespace {

// Where a link's address leads in doc (see FollowedLink::page).
int pageOf(fz_context* ctx, pdf_document* doc, const char* uri)
{
    // Stays -1 when there is no address or MuPDF fails while resolving it.
    int target = -1;
    if (uri) {
        attempt(ctx, [&] {
            if (fz_is_external_link(ctx, uri)) {
                target = kExternalLink;
            } else {
                float x = 0, y = 0;
                const fz_location location = fz_resolve_link(ctx, &doc->super, uri, &x, &y);
                // Turns MuPDF's chapter and page pair into one index over the whole document.
                target = fz_page_number_from_location(ctx, &doc->super, location);
            }
        });
    }
    return target < 0 && target != kExternalLink ? -1 : target;
}

void collectOutline(fz_context* ctx, pdf_document* doc, const fz_outline* item,
                    std::vector<int>& pages)
{
    // Siblings are looped over and only children recurse, so the call depth is the nesting depth.
    // An item without an address still adds -1, which keeps positions in step with the items.
    for (; item; item = item->next) {
        pages.push_back(pageOf(ctx, doc, item->uri));
        collectOutline(ctx, doc, item->down, pages);
    }
}

}  // namespace

std::vector<FollowedLink> followedLinks(PDFPage& page)
{
    std::vector<FollowedLink> links;
    fz_context* ctx = context();
    PageHandle& handle = page.handle();
    pdf_page* loaded = nullptr;
    // load reports failure as a C++ exception, so it is caught here and not through attempt.
    try {
        loaded = handle.load(ctx);
    } catch (const EngineFailure&) {
        return links;
    }
    pdf_document* doc = handle.doc();
    fz_link* first = nullptr;
    if (!attempt(ctx, [&] { first = fz_load_links(ctx, &loaded->super); }))
        return links;
    for (fz_link* link = first; link; link = link->next) {
        FollowedLink followed;
        followed.x0 = link->rect.x0;
        followed.y0 = link->rect.y0;
        followed.x1 = link->rect.x1;
        followed.y1 = link->rect.y1;
        // A std::string must not be built from a null pointer.
        followed.uri = link->uri ? link->uri : "";
        followed.page = pageOf(ctx, doc, link->uri);
        links.push_back(std::move(followed));
    }
    fz_drop_link(ctx, first);
    return links;
}

std::vector<int> followedOutline(PDFDocument& document)
{
    std::vector<int> pages;
    fz_context* ctx = context();
    pdf_document* doc = document.handle().core->doc;
    fz_outline* outline = nullptr;
    if (!attempt(ctx, [&] { outline = fz_load_outline(ctx, &doc->super); }))
        return pages;
    collectOutline(ctx, doc, outline, pages);
    fz_drop_outline(ctx, outline);
    return pages;
}

}  // namespace quor::detail
