#include "engine/written_text/pdf_streams.h"

namespace quor::detail {

pdf_obj* addCompressedStream(fz_context* ctx, pdf_document* doc, const char* data, size_t length, pdf_obj* dict)
{
    fz_buffer* raw = nullptr;
    fz_buffer* packed = nullptr;
    unsigned char* deflated = nullptr;
    pdf_obj* own = nullptr;
    pdf_obj* ref = nullptr;
    pdf_obj* target = dict;
    fz_var(target);
    fz_var(raw);
    fz_var(packed);
    fz_var(deflated);
    fz_var(own);
    fz_var(ref);
    fz_try(ctx)
    {
        raw = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(data), length);
        size_t deflatedLength = 0;
        deflated = fz_new_deflated_data_from_buffer(ctx, &deflatedLength, raw, FZ_DEFLATE_BEST);
        packed = fz_new_buffer_from_data(ctx, deflated, deflatedLength);
        deflated = nullptr;  // owned by packed now
        if (!target)
            target = own = pdf_new_dict(ctx, doc, 2);
        pdf_dict_put(ctx, target, PDF_NAME(Filter), PDF_NAME(FlateDecode));
        ref = pdf_add_stream(ctx, doc, packed, target, 1);
    }
    fz_always(ctx)
    {
        fz_free(ctx, deflated);
        fz_drop_buffer(ctx, packed);
        fz_drop_buffer(ctx, raw);
        pdf_drop_obj(ctx, own);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return ref;
}

}  // namespace quor::detail
