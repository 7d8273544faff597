#include "engine/detail/page_graft.h"

#include "engine/detail/guard.h"

namespace quor::detail {

namespace {

// Everything below runs inside one guarded call: plain pointers only, the map lives in the
// caller's frame.

pdf_obj* copyObject(fz_context* ctx, GraftMap& map, pdf_obj* obj);

bool isPageNode(fz_context* ctx, pdf_obj* dict)
{
    pdf_obj* type = pdf_dict_get(ctx, dict, PDF_NAME(Type));
    return pdf_name_eq(ctx, type, PDF_NAME(Page)) || pdf_name_eq(ctx, type, PDF_NAME(Pages));
}

pdf_obj* copyDirect(fz_context* ctx, GraftMap& map, pdf_obj* obj)
{
    if (pdf_is_dict(ctx, obj)) {
        int n = pdf_dict_len(ctx, obj);
        pdf_obj* copy = pdf_new_dict(ctx, map.target, n);
        for (int i = 0; i < n; ++i) {
            pdf_obj* key = pdf_dict_get_key(ctx, obj, i);
            pdf_dict_put_drop(ctx, copy, key, copyObject(ctx, map, pdf_dict_get_val(ctx, obj, i)));
        }
        return copy;
    }
    if (pdf_is_array(ctx, obj)) {
        int n = pdf_array_len(ctx, obj);
        pdf_obj* copy = pdf_new_array(ctx, map.target, n);
        for (int i = 0; i < n; ++i)
            pdf_array_push_drop(ctx, copy, copyObject(ctx, map, pdf_array_get(ctx, obj, i)));
        return copy;
    }
    // Names, numbers, strings, booleans and null belong to no document.
    return pdf_keep_obj(ctx, obj);
}

pdf_obj* copyObject(fz_context* ctx, GraftMap& map, pdf_obj* obj)
{
    if (!pdf_is_indirect(ctx, obj))
        return copyDirect(ctx, map, obj);
    int number = pdf_to_num(ctx, obj);
    auto known = map.numbers.find(number);
    if (known != map.numbers.end())
        return pdf_new_indirect(ctx, map.target, known->second, 0);
    pdf_obj* resolved = pdf_resolve_indirect(ctx, obj);
    if (!resolved || (pdf_is_dict(ctx, resolved) && isPageNode(ctx, resolved)))
        return PDF_NULL;
    int copyNumber = pdf_create_object(ctx, map.target);
    map.numbers.emplace(number, copyNumber);
    pdf_obj* copy = copyDirect(ctx, map, resolved);
    pdf_update_object(ctx, map.target, copyNumber, copy);
    pdf_drop_obj(ctx, copy);
    pdf_obj* ref = pdf_new_indirect(ctx, map.target, copyNumber, 0);
    if (pdf_is_stream(ctx, obj)) {
        fz_buffer* data = pdf_load_raw_stream_number(ctx, map.source, number);
        fz_try(ctx) { pdf_update_stream(ctx, map.target, ref, data, 1); }
        fz_always(ctx) { fz_drop_buffer(ctx, data); }
        fz_catch(ctx)
        {
            pdf_drop_obj(ctx, ref);
            fz_rethrow(ctx);
        }
    }
    return ref;
}

}  // namespace

ObjRef graftPage(fz_context* ctx, GraftMap& map, pdf_obj* page)
{
    pdf_obj* ref = nullptr;
    guarded(ctx, [&] {
        int pageNumber = pdf_create_object(ctx, map.target);
        if (pdf_is_indirect(ctx, page))
            map.numbers.emplace(pdf_to_num(ctx, page), pageNumber);
        ref = pdf_new_indirect(ctx, map.target, pageNumber, 0);
        pdf_obj* dict = pdf_new_dict(ctx, map.target, 8);
        fz_try(ctx)
        {
            int n = pdf_dict_len(ctx, page);
            for (int i = 0; i < n; ++i) {
                pdf_obj* key = pdf_dict_get_key(ctx, page, i);
                if (pdf_name_eq(ctx, key, PDF_NAME(Parent)) || pdf_name_eq(ctx, key, PDF_NAME(B)))
                    continue;
                pdf_dict_put_drop(ctx, dict, key,
                                  copyObject(ctx, map, pdf_dict_get_val(ctx, page, i)));
            }
            pdf_obj* const inherited[] = {PDF_NAME(Resources), PDF_NAME(MediaBox),
                                          PDF_NAME(CropBox), PDF_NAME(Rotate)};
            for (pdf_obj* key : inherited) {
                if (pdf_dict_get(ctx, dict, key))
                    continue;
                pdf_obj* value = pdf_dict_get_inheritable(ctx, page, key);
                if (value)
                    pdf_dict_put_drop(ctx, dict, key, copyObject(ctx, map, value));
            }
            pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Page));
            pdf_update_object(ctx, map.target, pageNumber, dict);
        }
        fz_always(ctx) { pdf_drop_obj(ctx, dict); }
        fz_catch(ctx)
        {
            pdf_drop_obj(ctx, ref);
            ref = nullptr;
            fz_rethrow(ctx);
        }
    });
    return ObjRef::adopt(ref);
}

ObjRef graftObject(fz_context* ctx, GraftMap& map, pdf_obj* obj)
{
    pdf_obj* ref = nullptr;
    guarded(ctx, [&] { ref = copyObject(ctx, map, obj); });
    return ObjRef::adopt(ref);
}

}  // namespace quor::detail
