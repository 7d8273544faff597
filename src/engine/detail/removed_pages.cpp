#include "engine/detail/removed_pages.h"

#include "engine/detail/guard.h"

#include <vector>

namespace quor::detail {

namespace {

enum Kind : unsigned char { Unknown, Other, RemovedPage };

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
        kind = page && pdf_lookup_page_number(ctx, sweep.doc, ref) < 0 ? RemovedPage : Other;
    }
    return kind == RemovedPage;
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
    Sweep* state = &sweep;
    attempt(ctx, [&] { visit(ctx, *state, pdf_trailer(ctx, doc), 0); });
    while (!sweep.pending.empty()) {
        const int number = sweep.pending.back();
        sweep.pending.pop_back();
        attempt(ctx, [&] { visitObject(ctx, *state, number); });
    }
    attempt(ctx, [&] { pdf_drop_page_tree(ctx, doc); });
}

}  // namespace quor::detail
