#include "engine/detail/removed_pages.h"

#include "engine/detail/dead_links.h"
#include "engine/detail/guard.h"
#include "engine/detail/removed_fields.h"

#include <vector>

namespace quor::detail {

namespace {

// Forgotten: a field or widget taken out of the form, referred to no more than a removed page.
enum Kind : unsigned char { Unknown, Other, KeptPage, RemovedPage, Forgotten };

// Everything below the entry point runs inside guarded bodies: the sweep lives in the
// caller's frame, and its vectors never grow there (pending holds each object at most once
// and was reserved for all of them).
struct Sweep {
    pdf_document* doc = nullptr;
    std::vector<unsigned char> kind;
    std::vector<unsigned char> queued;
    std::vector<int> pending;
};

// Direct objects nested deeper than this (only a damaged or hostile file has them) are not
// looked into.
constexpr int kMaxDepth = 200;

bool isRemovedPage(fz_context* ctx, Sweep& sweep, pdf_obj* ref, int number)
{
    unsigned char& kind = sweep.kind[static_cast<size_t>(number)];
    if (kind == Unknown) {
        pdf_obj* obj = pdf_resolve_indirect(ctx, ref);
        const bool page = pdf_is_dict(ctx, obj)
            && pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), PDF_NAME(Page));
        if (!page)
            kind = Other;
        else
            kind = pdf_lookup_page_number(ctx, sweep.doc, ref) < 0 ? RemovedPage : KeptPage;
    }
    return kind == RemovedPage || kind == Forgotten;
}

// Whether the value at hand is to become null; queues objects not yet seen.
bool forget(fz_context* ctx, Sweep& sweep, pdf_obj* value)
{
    const int number = pdf_to_num(ctx, value);
    if (number <= 0 || static_cast<size_t>(number) >= sweep.kind.size())
        return false;
    if (isRemovedPage(ctx, sweep, value, number))
        return true;
    if (!sweep.queued[static_cast<size_t>(number)]) {
        sweep.queued[static_cast<size_t>(number)] = 1;
        sweep.pending.push_back(number);
    }
    return false;
}

void visit(fz_context* ctx, Sweep& sweep, pdf_obj* container, int depth)
{
    if (depth > kMaxDepth)
        return;
    // Backwards, so that an entry replaced (or, for a dictionary, dropped) leaves the
    // indices still to come as they were.
    if (pdf_is_dict(ctx, container)) {
        for (int i = pdf_dict_len(ctx, container) - 1; i >= 0; --i) {
            pdf_obj* value = pdf_dict_get_val(ctx, container, i);
            if (pdf_is_indirect(ctx, value)) {
                if (forget(ctx, sweep, value))
                    pdf_dict_put(ctx, container, pdf_dict_get_key(ctx, container, i), PDF_NULL);
            } else if (pdf_is_dict(ctx, value) || pdf_is_array(ctx, value)) {
                visit(ctx, sweep, value, depth + 1);
            }
        }
    } else if (pdf_is_array(ctx, container)) {
        for (int i = pdf_array_len(ctx, container) - 1; i >= 0; --i) {
            pdf_obj* value = pdf_array_get(ctx, container, i);
            if (pdf_is_indirect(ctx, value)) {
                if (forget(ctx, sweep, value))
                    pdf_array_put(ctx, container, i, PDF_NULL);
            } else if (pdf_is_dict(ctx, value) || pdf_is_array(ctx, value)) {
                visit(ctx, sweep, value, depth + 1);
            }
        }
    }
}

void visitObject(fz_context* ctx, Sweep& sweep, int number)
{
    pdf_obj* obj = pdf_load_object(ctx, sweep.doc, number);
    fz_try(ctx) { visit(ctx, sweep, obj, 0); }
    fz_always(ctx) { pdf_drop_obj(ctx, obj); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

// Whether the logical structure reaches a removed page or a forgotten widget. The walk stays
// among the structure's own objects: it does not go into pages, annotations or streams.
struct Reach {
    std::vector<unsigned char> seen;
    std::vector<int> pending;
    bool found = false;
};

void reachFrom(fz_context* ctx, Sweep& sweep, Reach& reach, pdf_obj* container, int depth)
{
    if (depth > kMaxDepth || reach.found)
        return;
    const bool dict = pdf_is_dict(ctx, container);
    const int count = dict ? pdf_dict_len(ctx, container) : pdf_array_len(ctx, container);
    for (int i = 0; i < count && !reach.found; ++i) {
        pdf_obj* value = dict ? pdf_dict_get_val(ctx, container, i) : pdf_array_get(ctx, container, i);
        if (!pdf_is_indirect(ctx, value)) {
            if (pdf_is_dict(ctx, value) || pdf_is_array(ctx, value))
                reachFrom(ctx, sweep, reach, value, depth + 1);
            continue;
        }
        const int number = pdf_to_num(ctx, value);
        if (number <= 0 || static_cast<size_t>(number) >= sweep.kind.size())
            continue;
        if (isRemovedPage(ctx, sweep, value, number)) {
            reach.found = true;
        } else if (sweep.kind[static_cast<size_t>(number)] == Other
                   && !reach.seen[static_cast<size_t>(number)]) {
            reach.seen[static_cast<size_t>(number)] = 1;
            pdf_obj* obj = pdf_resolve_indirect(ctx, value);
            if (!pdf_is_stream(ctx, value) && !pdf_dict_get(ctx, obj, PDF_NAME(Rect)))
                reach.pending.push_back(number);
        }
    }
}

void reachFromObject(fz_context* ctx, Sweep& sweep, Reach& reach, int number)
{
    pdf_obj* obj = pdf_load_object(ctx, sweep.doc, number);
    fz_try(ctx) { reachFrom(ctx, sweep, reach, obj, 0); }
    fz_always(ctx) { pdf_drop_obj(ctx, obj); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

// Structure elements of removed pages carry their alternate and actual texts, and object
// references of their widgets; the parent tree and the marked content of the kept pages are
// tied to them by number. Rather than leave a tree that no longer matches the pages, a tree
// that reaches anything removed is left out of the copy (the kept pages' content is unchanged
// and reads as untagged). Trees that reach nothing removed stay as they are.
void dropStructureReachingRemoved(fz_context* ctx, Sweep& sweep)
{
    pdf_obj* root = nullptr;
    pdf_obj* tree = nullptr;
    if (!attempt(ctx, [&] {
            root = pdf_dict_get(ctx, pdf_trailer(ctx, sweep.doc), PDF_NAME(Root));
            tree = pdf_dict_gets(ctx, root, "StructTreeRoot");
            if (!pdf_is_dict(ctx, tree))
                tree = nullptr;
        })
        || !tree)
        return;
    Reach reach;
    reach.seen.assign(sweep.kind.size(), 0);
    reach.pending.reserve(sweep.kind.size());
    Sweep* state = &sweep;
    Reach* walk = &reach;
    attempt(ctx, [&] { reachFrom(ctx, *state, *walk, tree, 0); });
    while (!reach.pending.empty() && !reach.found) {
        const int number = reach.pending.back();
        reach.pending.pop_back();
        attempt(ctx, [&] { reachFromObject(ctx, *state, *walk, number); });
    }
    if (reach.found) {
        attempt(ctx, [&] {
            pdf_dict_dels(ctx, root, "StructTreeRoot");
            pdf_dict_dels(ctx, root, "MarkInfo");
        });
    }
}

}  // namespace

void forgetRemovedPages(fz_context* ctx, pdf_document* doc)
{
    int count = 0;
    if (!attempt(ctx, [&] { count = pdf_xref_len(ctx, doc); }) || count <= 0)
        return;
    Sweep sweep;
    sweep.doc = doc;
    sweep.kind.assign(static_cast<size_t>(count), Unknown);
    sweep.queued.assign(static_cast<size_t>(count), 0);
    sweep.pending.reserve(static_cast<size_t>(count));
    // With the page tree mapped, whether a page is in it is a search of the map, found by
    // walking the tree from its root (not by trusting each page's /Parent). Without the
    // map, nothing is changed rather than risking taking a page for removed.
    if (!attempt(ctx, [&] { pdf_load_page_tree(ctx, doc); }))
        return;
    // Fields and widgets of removed pages leave the form first; every reference to them is
    // then forgotten like one to a removed page.
    std::vector<unsigned char> dropped(static_cast<size_t>(count), 0);
    if (dropFieldsOfRemovedPages(ctx, doc, dropped)) {
        for (size_t number = 0; number < dropped.size(); ++number) {
            if (dropped[number])
                sweep.kind[number] = Forgotten;
        }
    }
    dropStructureReachingRemoved(ctx, sweep);
    Sweep* state = &sweep;
    attempt(ctx, [&] { visit(ctx, *state, pdf_trailer(ctx, doc), 0); });
    while (!sweep.pending.empty()) {
        const int number = sweep.pending.back();
        sweep.pending.pop_back();
        attempt(ctx, [&] { visitObject(ctx, *state, number); });
    }
    // Links and outline items that now lead to a null page (removed, or never part of this
    // document) lose their destination rather than send a reader to the first page.
    clearLinksToNowhere(ctx, doc);
    attempt(ctx, [&] { pdf_drop_page_tree(ctx, doc); });
}

}  // namespace quor::detail
