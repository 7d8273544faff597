#include "engine/detail/removed_fields.h"

#include "engine/detail/guard.h"
#include "engine/detail/page_lookup.h"

namespace quor::detail {

namespace {

// Field trees nested deeper than this (only a damaged or hostile file has them) are left as
// they are below that depth.
constexpr int kMaxDepth = 200;

// Lives in the caller's frame; its vectors are sized before any guarded body runs and never
// grow inside one.
struct Form {
    pdf_document* doc = nullptr;
    std::vector<unsigned char>* dropped = nullptr;
    std::vector<unsigned char> onKeptPage;     // listed in the /Annots of a page in the tree
    std::vector<unsigned char> onRemovedPage;  // listed in the /Annots of a page outside it
    std::vector<unsigned char> seen;           // field tree nodes already looked at
    bool removedPagesScanned = false;
    bool any = false;
};

bool inRange(const Form& form, int number)
{
    return number > 0 && static_cast<size_t>(number) < form.seen.size();
}

void markAnnots(fz_context* ctx, const Form& form, pdf_obj* page, std::vector<unsigned char>& marks)
{
    pdf_obj* annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
    for (int i = 0, n = pdf_array_len(ctx, annots); i < n; ++i) {
        const int number = pdf_to_num(ctx, pdf_array_get(ctx, annots, i));
        if (inRange(form, number))
            marks[static_cast<size_t>(number)] = 1;
    }
}

bool isPageOutsideTree(fz_context* ctx, const Form& form, pdf_obj* ref)
{
    if (!pdf_is_indirect(ctx, ref))
        return false;
    pdf_obj* obj = pdf_resolve_indirect(ctx, ref);
    return pdf_is_dict(ctx, obj)
        && pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), PDF_NAME(Page))
        && pdf_lookup_page_number(ctx, form.doc, ref) < 0;
}

void markIfRemovedPage(fz_context* ctx, Form& form, int number)
{
    pdf_obj* ref = pdf_new_indirect(ctx, form.doc, number, 0);
    fz_try(ctx)
    {
        if (isPageOutsideTree(ctx, form, ref))
            markAnnots(ctx, form, pdf_resolve_indirect(ctx, ref), form.onRemovedPage);
    }
    fz_always(ctx) { pdf_drop_obj(ctx, ref); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

// Pages outside the tree are found by looking at every object: only done for a widget that
// neither a kept page lists nor names its page.
void scanRemovedPages(fz_context* ctx, Form& form)
{
    form.removedPagesScanned = true;
    Form* state = &form;
    for (size_t number = 1; number < form.seen.size(); ++number) {
        const int n = static_cast<int>(number);
        attempt(ctx, [&] { markIfRemovedPage(ctx, *state, n); });
    }
}

void markDropped(fz_context* ctx, Form& form, pdf_obj* node)
{
    const int number = pdf_to_num(ctx, node);
    if (inRange(form, number))
        (*form.dropped)[static_cast<size_t>(number)] = 1;
    form.any = true;
}

// Whether the node (a field, a widget or both in one) is to go: a widget on a removed page, or
// a field all of whose kids went.
bool prune(fz_context* ctx, Form& form, pdf_obj* node, int depth)
{
    if (depth > kMaxDepth || !pdf_is_dict(ctx, node))
        return false;
    const int number = pdf_to_num(ctx, node);
    if (number != 0) {
        if (!inRange(form, number) || form.seen[static_cast<size_t>(number)])
            return false;
        form.seen[static_cast<size_t>(number)] = 1;
    }
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    if (pdf_array_len(ctx, kids) > 0) {
        for (int i = pdf_array_len(ctx, kids) - 1; i >= 0; --i) {
            pdf_obj* kid = pdf_array_get(ctx, kids, i);
            if (prune(ctx, form, kid, depth + 1)) {
                markDropped(ctx, form, kid);
                pdf_array_delete(ctx, kids, i);
            }
        }
        return pdf_array_len(ctx, kids) == 0;
    }
    // A field without widgets never showed on any page; it stays as it is.
    if (!pdf_name_eq(ctx, pdf_dict_get(ctx, node, PDF_NAME(Subtype)), PDF_NAME(Widget)))
        return false;
    // A widget written directly into its parent cannot be listed on any page either.
    if (number == 0 || form.onKeptPage[static_cast<size_t>(number)])
        return false;
    if (isPageOutsideTree(ctx, form, pdf_dict_get(ctx, node, PDF_NAME(P))))
        return true;
    if (!form.removedPagesScanned)
        scanRemovedPages(ctx, form);
    return form.onRemovedPage[static_cast<size_t>(number)] != 0;
}

void pruneForm(fz_context* ctx, Form& form)
{
    pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, form.doc), PDF_NAME(Root));
    pdf_obj* acroform = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
    pdf_obj* fields = pdf_dict_get(ctx, acroform, PDF_NAME(Fields));
    for (int i = pdf_array_len(ctx, fields) - 1; i >= 0; --i) {
        pdf_obj* field = pdf_array_get(ctx, fields, i);
        if (prune(ctx, form, field, 0)) {
            markDropped(ctx, form, field);
            pdf_array_delete(ctx, fields, i);
        }
    }
    if (!form.any)
        return;
    pdf_obj* order = pdf_dict_gets(ctx, acroform, "CO");
    for (int i = pdf_array_len(ctx, order) - 1; i >= 0; --i) {
        const int number = pdf_to_num(ctx, pdf_array_get(ctx, order, i));
        if (inRange(form, number) && (*form.dropped)[static_cast<size_t>(number)])
            pdf_array_delete(ctx, order, i);
    }
    if (pdf_array_len(ctx, fields) == 0) {
        pdf_dict_del(ctx, root, PDF_NAME(AcroForm));
    } else {
        // An XFA form keeps its own copy of every value (its data set), those of the fields
        // taken out included; the remaining fields describe the form on their own.
        pdf_dict_del(ctx, acroform, PDF_NAME(XFA));
    }
}

}  // namespace

bool dropFieldsOfRemovedPages(fz_context* ctx, pdf_document* doc, std::vector<unsigned char>& dropped)
{
    if (dropped.empty())
        return false;
    Form form;
    form.doc = doc;
    form.dropped = &dropped;
    form.onKeptPage.assign(dropped.size(), 0);
    form.onRemovedPage.assign(dropped.size(), 0);
    form.seen.assign(dropped.size(), 0);
    Form* state = &form;
    // Without knowing every kept page's annotations, no widget can be taken for removed.
    const bool listed = attempt(ctx, [&] {
        for (int i = 0, n = pdf_count_pages(ctx, state->doc); i < n; ++i)
            markAnnots(ctx, *state, borrowPageObject(ctx, state->doc, i), state->onKeptPage);
    });
    if (!listed)
        return false;
    attempt(ctx, [&] { pruneForm(ctx, *state); });
    return form.any;
}

}  // namespace quor::detail
