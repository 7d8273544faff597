#include "engine/detail/page_lookup.h"

#include <algorithm>
#include <set>

namespace quor::detail {

namespace {

constexpr int kMaxTreeDepth = 64;

// A kid is a node of the tree as MuPDF's lookup takes it: /Type /Pages, or, without a
// /Type, one with /Kids and no /MediaBox. Anything else counts as a page.
bool isTreeNode(fz_context* ctx, pdf_obj* kid)
{
    pdf_obj* type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
    if (type)
        return pdf_name_eq(ctx, type, PDF_NAME(Pages));
    return pdf_dict_get(ctx, kid, PDF_NAME(Kids)) && !pdf_dict_get(ctx, kid, PDF_NAME(MediaBox));
}

// Appends the pages under node; false when the node's /Count does not match what is under it,
// or the walk comes back to a node it is in or goes deeper than any real tree.
bool collectPages(fz_context* ctx, pdf_obj* node, int depth, std::set<int>& open, std::vector<pdf_obj*>& pages)
{
    const int number = pdf_to_num(ctx, node);
    if (depth > kMaxTreeDepth || (number > 0 && !open.insert(number).second))
        return false;
    const size_t before = pages.size();
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    const int length = pdf_array_len(ctx, kids);
    for (int i = 0; i < length; ++i) {
        pdf_obj* kid = pdf_array_get(ctx, kids, i);
        if (!isTreeNode(ctx, kid))
            pages.push_back(kid);
        else if (!collectPages(ctx, kid, depth + 1, open, pages))
            return false;
    }
    open.erase(number);
    return pdf_dict_get_int(ctx, node, PDF_NAME(Count)) == static_cast<int>(pages.size() - before);
}

}  // namespace

pdf_obj* borrowPageObject(fz_context* ctx, pdf_document* doc, int index)
{
    pdf_obj* page = pdf_lookup_page_obj(ctx, doc, index);
    // With the map, the lookup went through pdf_load_object (a new reference); the cache
    // entry keeps the object alive after this drop.
    if (doc->fwd_page_map)
        pdf_drop_obj(ctx, page);
    return page;
}

std::optional<std::vector<pdf_obj*>> pageObjectsInOrder(fz_context* ctx, pdf_document* doc)
{
    const int count = pdf_count_pages(ctx, doc);
    std::vector<pdf_obj*> pages;
    pages.reserve(static_cast<size_t>(std::max(count, 0)));
    std::set<int> open;
    pdf_obj* root = pdf_dict_getl(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root), PDF_NAME(Pages), nullptr);
    if (!root || !collectPages(ctx, root, 0, open, pages) || static_cast<int>(pages.size()) != count)
        return std::nullopt;
    auto same = [&](pdf_obj* a, pdf_obj* b) { return a == b || pdf_resolve_indirect(ctx, a) == pdf_resolve_indirect(ctx, b); };
    if (count > 0 && (!same(pages.front(), borrowPageObject(ctx, doc, 0))
                      || !same(pages.back(), borrowPageObject(ctx, doc, count - 1))))
        return std::nullopt;
    return pages;
}

}  // namespace quor::detail
