/*
 * Deflates byte runs with a zlib set up for their size and stores them as PDF streams. New streams
 * come from a dictionary and data; existing plain streams are compressed in place by walking the
 * xref table, either for good or with their old data recorded so that it can be put back. The
 * recording form and restorePlainStreams work as a pair around a write, and the records own the
 * old buffers in between. In every case a /Filter entry and the data it describes must change
 * together.
 */
#include "engine/written_text/pdf_streams.h"

#include <zlib.h>

#include <climits>

namespace quor::detail {

namespace {

// zlib keeps MIN_LOOKAHEAD (262) bytes of lookahead inside its window.
constexpr size_t kLookahead = 262;

// Picks the smallest power of two that holds the data plus the lookahead. 250 bytes need 512, so 9
// bits are enough; 300 bytes need 562, so the result is 10. Long data stops at MAX_WBITS.
int windowBitsFor(size_t length)
{
    int bits = 9;  // zlib's smallest window for deflate
    while (bits < MAX_WBITS && (size_t(1) << bits) < length + kLookahead)
        ++bits;
    return bits;
}

}  // namespace

fz_buffer* deflateSized(fz_context* ctx, const unsigned char* data, size_t length, int level)
{
    // The whole input goes to zlib in one call, and its avail_in counter is an unsigned int.
    if (length > UINT_MAX)
        fz_throw(ctx, FZ_ERROR_GENERIC, "stream too long to compress at once");
    const int windowBits = windowBitsFor(length);
    // As many hash bits as window bits, as zlib's defaults pair them (15 and memLevel 8).
    const int memLevel = windowBits - 7;
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, memLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot set up zlib");
    // A buffer of this size lets a single deflate call with Z_FINISH complete, so no output loop
    // is needed; any result other than Z_STREAM_END is an error.
    const uLong bound = deflateBound(&z, uLong(length));
    fz_buffer* out = nullptr;
    fz_try(ctx)
    {
        out = fz_new_buffer(ctx, bound);
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(length);
        z.next_out = out->data;
        z.avail_out = uInt(bound);
        if (deflate(&z, Z_FINISH) != Z_STREAM_END)
            fz_throw(ctx, FZ_ERROR_GENERIC, "zlib could not compress a stream");
        // zlib wrote straight into the buffer's memory, so the buffer's own length has to be set
        // by hand.
        out->len = z.total_out;
    }
    fz_always(ctx)
    {
        deflateEnd(&z);
    }
    fz_catch(ctx)
    {
        fz_drop_buffer(ctx, out);
        fz_rethrow(ctx);
    }
    return out;
}

pdf_obj* addCompressedStream(fz_context* ctx, pdf_document* doc, const char* data, size_t length, pdf_obj* dict)
{
    fz_buffer* packed = nullptr;
    pdf_obj* own = nullptr;
    pdf_obj* ref = nullptr;
    pdf_obj* target = dict;
    fz_var(target);
    fz_var(packed);
    fz_var(own);
    fz_var(ref);
    fz_try(ctx)
    {
        packed = deflateSized(ctx, reinterpret_cast<const unsigned char*>(data), length, Z_BEST_COMPRESSION);
        // Only a dictionary made here is held in own and dropped below; one passed in stays the
        // caller's.
        if (!target)
            target = own = pdf_new_dict(ctx, doc, 2);
        // The final argument of pdf_add_stream says the data is already encoded, so the dictionary
        // must name the filter itself.
        pdf_dict_put(ctx, target, PDF_NAME(Filter), PDF_NAME(FlateDecode));
        ref = pdf_add_stream(ctx, doc, packed, target, 1);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, packed);
        pdf_drop_obj(ctx, own);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return ref;
}

pdf_obj* addContentsStream(fz_context* ctx, pdf_document* doc, pdf_obj* dict, const char* data, size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // A null packed marks small data and selects the plain branch below. A throw here leaves
    // nothing to release, as no other object exists yet.
    fz_buffer* packed = length < kSmallStream ? nullptr : deflateSized(ctx, bytes, length, Z_DEFAULT_COMPRESSION);
    fz_buffer* raw = nullptr;
    pdf_obj* ref = nullptr;
    fz_var(raw);
    fz_try(ctx)
    {
        // Equal length counts as no gain: the data is then stored plain and dict gets no /Filter.
        if (packed && packed->len < length) {
            pdf_dict_put(ctx, dict, PDF_NAME(Filter), PDF_NAME(FlateDecode));
            ref = pdf_add_stream(ctx, doc, packed, dict, 1);
        } else {
            raw = fz_new_buffer_from_copied_data(ctx, bytes, length);
            ref = pdf_add_stream(ctx, doc, raw, dict, 0);
        }
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, raw);
        fz_drop_buffer(ctx, packed);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return ref;
}

namespace {

// Compresses the stream numbered number in place when it is plain and not small; returns its
// data as it was (a new reference) when it was replaced, else null. Throws MuPDF errors.
fz_buffer* compressPlainStream(fz_context* ctx, pdf_document* doc, int number)
{
    pdf_obj* ref = nullptr;
    fz_buffer* raw = nullptr;
    fz_buffer* packed = nullptr;
    pdf_obj* filtered = nullptr;  // a /Filter entry set whose compressed data is not in yet
    fz_buffer* replaced = nullptr;
    fz_var(filtered);
    fz_var(ref);
    fz_var(raw);
    fz_var(packed);
    fz_var(replaced);
    fz_try(ctx)
    {
        ref = pdf_new_indirect(ctx, doc, number, 0);
        pdf_obj* dict = pdf_resolve_indirect(ctx, ref);
        pdf_obj* type = pdf_dict_get(ctx, dict, PDF_NAME(Type));
        if (!pdf_dict_get(ctx, dict, PDF_NAME(Filter)) && !pdf_name_eq(ctx, type, PDF_NAME(XRef))
            && !pdf_name_eq(ctx, type, PDF_NAME(ObjStm))) {
            // Without a filter the raw bytes are the stream's data itself, so they can be deflated
            // directly and later serve as the restore copy.
            raw = pdf_load_raw_stream_number(ctx, doc, number);
            if (raw->len >= kSmallStream) {
                packed = deflateSized(ctx, raw->data, raw->len, Z_DEFAULT_COMPRESSION);
                if (packed->len < raw->len) {
                    pdf_dict_put(ctx, dict, PDF_NAME(Filter), PDF_NAME(FlateDecode));
                    // From here until the update succeeds, the dictionary claims a compression the
                    // data does not have. If the update throws, the catch block sees filtered set
                    // and removes the entry again.
                    filtered = dict;
                    pdf_update_stream(ctx, doc, ref, packed, 1);
                    filtered = nullptr;
                    // The extra reference outlives the drop of raw below and passes to the caller,
                    // who must drop it.
                    replaced = fz_keep_buffer(ctx, raw);
                }
            }
        }
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, packed);
        fz_drop_buffer(ctx, raw);
        pdf_drop_obj(ctx, ref);
    }
    fz_catch(ctx)
    {
        if (filtered)
            pdf_dict_del(ctx, filtered, PDF_NAME(Filter));
        fz_rethrow(ctx);
    }
    return replaced;
}

}  // namespace

void compressPlainStreams(fz_context* ctx, pdf_document* doc)
{
    const int count = pdf_xref_len(ctx, doc);
    // Object 0 is the head of the free list, so the walk starts at 1. Each object has its own
    // fz_try, so one failing stream does not end the walk.
    for (int number = 1; number < count; ++number) {
        fz_try(ctx)
        {
            // The old data is not wanted here, so the returned reference is dropped at once.
            if (pdf_obj_num_is_stream(ctx, doc, number))
                fz_drop_buffer(ctx, compressPlainStream(ctx, doc, number));
        }
        fz_catch(ctx)
        {
            // A stream MuPDF cannot read (or compress) is left for the writer, as it was.
        }
    }
}

void compressPlainStreams(fz_context* ctx, pdf_document* doc, std::vector<ReplacedStream>& replaced)
{
    // Clearing keeps the capacity, which bounds the loop below; with nothing reserved, no stream
    // is compressed. It drops no buffers, so records from an earlier call must already have gone
    // through restorePlainStreams.
    replaced.clear();
    const int count = pdf_xref_len(ctx, doc);
    for (int number = 1; number < count && replaced.size() < replaced.capacity(); ++number) {
        fz_buffer* data = nullptr;
        fz_var(data);
        fz_try(ctx)
        {
            if (pdf_obj_num_is_stream(ctx, doc, number))
                data = compressPlainStream(ctx, doc, number);
        }
        fz_catch(ctx)
        {
            data = nullptr;
        }
        // Recorded only after the fz_try block has ended. A null means the object was not a
        // stream, was left plain or failed, and needs no restoring.
        if (data)
            replaced.push_back({number, data});
    }
}

void restorePlainStreams(fz_context* ctx, pdf_document* doc, std::vector<ReplacedStream>& replaced)
{
    for (ReplacedStream& stream : replaced) {
        pdf_obj* ref = nullptr;
        fz_var(ref);
        fz_try(ctx)
        {
            ref = pdf_new_indirect(ctx, doc, stream.number, 0);
            // Unfiltered again, /Length set to the data's.
            pdf_update_stream(ctx, doc, ref, stream.data, 0);
            // The filter goes only after the plain data is in. If the update throws, this line is
            // skipped and the compressed data still has its matching /Filter.
            pdf_dict_del(ctx, pdf_resolve_indirect(ctx, ref), PDF_NAME(Filter));
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, ref);
            fz_drop_buffer(ctx, stream.data);
        }
        fz_catch(ctx)
        {
        }
        // The reference was dropped above whether or not the restore worked, so the record must
        // not keep pointing at it.
        stream.data = nullptr;
    }
    replaced.clear();
}

}  // namespace quor::detail
