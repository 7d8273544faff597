#include "engine/detail/page_graft.h"

#include "engine/detail/copied_links.h"
#include "engine/detail/guard.h"

#include <cstring>

namespace quor::detail {

namespace {

// Everything below runs inside one guarded call: plain pointers only, the map lives in the
// caller's frame. A MuPDF error leaves by longjmp through all of it, so nothing here may
// throw a C++ exception (see remember) nor hold an object only a local variable knows of:
// copies still being filled sit in map.unfinished, which the entry points drop on failure.

// Whether an object may be shared with equal content already in the target: Yes for the
// object itself, Values for the entries of a resource category dictionary (/Font, /XObject,
// ...), No otherwise (pages, annotations and their appearances are edited in place later).
enum class Share { No, Yes, Values };

pdf_obj* copyObject(fz_context* ctx, GraftMap& map, pdf_obj* obj, Share share);
void carryLinkTarget(fz_context* ctx, GraftMap& map, pdf_obj* source, pdf_obj* copy);

// Changes a map inside MuPDF's error handling: a C++ exception (an allocation failure) must
// not cross it, so it is caught here and raised again as a MuPDF error once it is handled.
template <typename Change>
void remember(fz_context* ctx, Change&& change)
{
    bool failed = false;
    try {
        change();
    } catch (...) {
        failed = true;
    }
    if (failed)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory while copying a page");
}

// The slot of map.unfinished for the current nesting level.
pdf_obj*& unfinishedSlot(GraftMap& map)
{
    return map.unfinished[static_cast<size_t>(map.depth - 1)];
}

bool isPageNode(fz_context* ctx, pdf_obj* dict)
{
    pdf_obj* type = pdf_dict_get(ctx, dict, PDF_NAME(Type));
    return pdf_name_eq(ctx, type, PDF_NAME(Page)) || pdf_name_eq(ctx, type, PDF_NAME(Pages));
}

bool isAnnotation(fz_context* ctx, pdf_obj* dict)
{
    return pdf_name_eq(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Type)), PDF_NAME(Annot));
}

// How the value under a dictionary key may be shared: font parts and image parts always;
// the entries of resource categories.
Share shareForKey(fz_context* ctx, pdf_obj* key)
{
    pdf_obj* const parts[] = {PDF_NAME(FontDescriptor), PDF_NAME(FontFile),  PDF_NAME(FontFile2),
                              PDF_NAME(FontFile3),      PDF_NAME(ToUnicode), PDF_NAME(Widths),
                              PDF_NAME(W),              PDF_NAME(W2),        PDF_NAME(Encoding),
                              PDF_NAME(DescendantFonts), PDF_NAME(CIDSystemInfo), PDF_NAME(CIDToGIDMap),
                              PDF_NAME(SMask),          PDF_NAME(Mask)};
    for (pdf_obj* part : parts)
        if (pdf_name_eq(ctx, key, part))
            return Share::Yes;
    pdf_obj* const categories[] = {PDF_NAME(Font), PDF_NAME(XObject), PDF_NAME(ExtGState),
                                   PDF_NAME(ColorSpace), PDF_NAME(Pattern), PDF_NAME(Shading)};
    for (pdf_obj* category : categories)
        if (pdf_name_eq(ctx, key, category))
            return Share::Values;
    return Share::No;
}

// Fonts and images are shared wherever they are reached from.
bool isFontOrImage(fz_context* ctx, pdf_obj* dict)
{
    pdf_obj* type = pdf_dict_get(ctx, dict, PDF_NAME(Type));
    return pdf_name_eq(ctx, type, PDF_NAME(Font)) || pdf_name_eq(ctx, type, PDF_NAME(FontDescriptor))
        || pdf_name_eq(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Subtype)), PDF_NAME(Image));
}

pdf_obj* copyDirect(fz_context* ctx, GraftMap& map, pdf_obj* obj, Share share)
{
    if (pdf_is_dict(ctx, obj)) {
        int n = pdf_dict_len(ctx, obj);
        pdf_obj* copy = pdf_new_dict(ctx, map.target, n);
        unfinishedSlot(map) = copy;
        for (int i = 0; i < n; ++i) {
            pdf_obj* key = pdf_dict_get_key(ctx, obj, i);
            pdf_obj* value = pdf_dict_get_val(ctx, obj, i);
            Share child = share == Share::Values ? Share::Yes : shareForKey(ctx, key);
            // /ColorSpace names a category in resources but a colour space in an image.
            if (child == Share::Values && !pdf_is_dict(ctx, value))
                child = Share::Yes;
            pdf_dict_put_drop(ctx, copy, key, copyObject(ctx, map, value, child));
        }
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Link)))
            carryLinkTarget(ctx, map, obj, copy);
        unfinishedSlot(map) = nullptr;
        return copy;
    }
    if (pdf_is_array(ctx, obj)) {
        int n = pdf_array_len(ctx, obj);
        pdf_obj* copy = pdf_new_array(ctx, map.target, n);
        unfinishedSlot(map) = copy;
        const Share items = share == Share::Values ? Share::Yes : share;
        for (int i = 0; i < n; ++i)
            pdf_array_push_drop(ctx, copy, copyObject(ctx, map, pdf_array_get(ctx, obj, i), items));
        unfinishedSlot(map) = nullptr;
        return copy;
    }
    // Names, numbers, strings, booleans and null belong to no document.
    return pdf_keep_obj(ctx, obj);
}

void digestObject(fz_context* ctx, pdf_obj* obj, unsigned char digest[16])
{
    size_t length = 0;
    char* text = pdf_sprint_obj(ctx, nullptr, 0, &length, obj, 1, 0);
    fz_md5 md5;
    fz_md5_init(&md5);
    fz_md5_update(&md5, reinterpret_cast<unsigned char*>(text), length);
    fz_md5_final(&md5, digest);
    fz_free(ctx, text);
}

void digestBuffer(fz_context* ctx, fz_buffer* buffer, unsigned char digest[16])
{
    unsigned char* data = nullptr;
    size_t length = fz_buffer_storage(ctx, buffer, &data);
    fz_md5 md5;
    fz_md5_init(&md5);
    fz_md5_update(&md5, data, length);
    fz_md5_final(&md5, digest);
}

// The content key of an object about to be written to the target: its copied dictionary
// (references already in target numbers) and, for a stream, its raw bytes.
SharedContent::Key contentKey(fz_context* ctx, pdf_obj* copy, fz_buffer* bytes)
{
    SharedContent::Key key;
    digestObject(ctx, copy, key.digest.data());
    if (bytes)
        digestBuffer(ctx, bytes, key.digest.data() + 16);
    return key;
}

// The content key of an object the target holds now.
SharedContent::Key currentKey(fz_context* ctx, pdf_document* doc, int number)
{
    pdf_obj* current = pdf_load_object(ctx, doc, number);
    fz_buffer* bytes = nullptr;
    SharedContent::Key key;
    fz_var(bytes);
    fz_try(ctx)
    {
        if (pdf_obj_num_is_stream(ctx, doc, number))
            bytes = pdf_load_raw_stream_number(ctx, doc, number);
        key = contentKey(ctx, current, bytes);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, bytes);
        pdf_drop_obj(ctx, current);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
    return key;
}

// The target object number of equal content copied earlier and unchanged since; 0 if none.
int findShared(fz_context* ctx, GraftMap& map, const SharedContent::Key& key)
{
    auto found = map.shared->objects.find(key);
    if (found == map.shared->objects.end())
        return 0;
    return currentKey(ctx, map.target, found->second) == key ? found->second : 0;
}

// Copies a shareable object, or takes the equal one the target already has.
pdf_obj* copyShared(fz_context* ctx, GraftMap& map, pdf_obj* obj, pdf_obj* resolved, int number)
{
    // Marked while its children are copied, so that a reference cycle ends in null.
    remember(ctx, [&] { map.numbers.emplace(number, 0); });
    fz_buffer* bytes = nullptr;
    pdf_obj* copy = nullptr;
    pdf_obj* ref = nullptr;
    fz_var(bytes);
    fz_var(copy);
    fz_var(ref);
    fz_try(ctx)
    {
        if (pdf_is_stream(ctx, obj))
            bytes = pdf_load_raw_stream_number(ctx, map.source, number);
        copy = copyDirect(ctx, map, resolved, Share::No);
        const SharedContent::Key key = contentKey(ctx, copy, bytes);
        int target = findShared(ctx, map, key);
        if (!target) {
            target = pdf_create_object(ctx, map.target);
            pdf_update_object(ctx, map.target, target, copy);
            ref = pdf_new_indirect(ctx, map.target, target, 0);
            if (bytes)
                pdf_update_stream(ctx, map.target, ref, bytes, 1);
            remember(ctx, [&] { map.shared->objects[key] = target; });
        } else {
            ref = pdf_new_indirect(ctx, map.target, target, 0);
        }
        remember(ctx, [&] { map.numbers[number] = target; });
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, bytes);
        pdf_drop_obj(ctx, copy);
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, ref);
        fz_rethrow(ctx);
    }
    return ref;
}

// The explicit destination a named one (a name or a string) stands for in doc, looked up in
// the catalog's /Dests dictionary or /Names /Dests tree; nullptr when there is none.
pdf_obj* namedDestination(fz_context* ctx, pdf_document* doc, pdf_obj* name)
{
    pdf_obj* found = pdf_lookup_dest(ctx, doc, name);
    if (!found) {
        // Files name a destination with a name in one place and a string in the other.
        pdf_obj* other = pdf_is_name(ctx, name)
            ? pdf_new_string(ctx, pdf_to_name(ctx, name), std::strlen(pdf_to_name(ctx, name)))
            : pdf_new_name(ctx, pdf_to_str_buf(ctx, name));
        fz_var(other);
        fz_var(found);
        fz_try(ctx) { found = pdf_lookup_dest(ctx, doc, other); }
        fz_always(ctx) { pdf_drop_obj(ctx, other); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    }
    if (pdf_is_dict(ctx, found))
        found = pdf_dict_get(ctx, found, PDF_NAME(D));
    return pdf_is_array(ctx, found) ? found : nullptr;
}

// A link annotation was copied (copy, not yet in the target). A named destination becomes the
// explicit one it stands for, since the target has no such name. A destination on another page
// has become null (a copy never reaches into the source's page tree); when the source is an
// open document, the copied link notes which page it led to, so that the target can point it at
// that page's copy. Copies of copies carry the note along as it is.
void carryLinkTarget(fz_context* ctx, GraftMap& map, pdf_obj* source, pdf_obj* copy)
{
    if (map.serial)
        pdf_dict_dels(ctx, copy, kLinkTargetKey);
    pdf_obj* holder = copy;
    pdf_obj* key = PDF_NAME(Dest);
    pdf_obj* destination = pdf_dict_get(ctx, source, PDF_NAME(Dest));
    if (!destination) {
        pdf_obj* action = pdf_dict_get(ctx, source, PDF_NAME(A));
        if (!pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
            return;
        destination = pdf_dict_get(ctx, action, PDF_NAME(D));
        holder = pdf_dict_get(ctx, copy, PDF_NAME(A));
        key = PDF_NAME(D);
    }
    if (pdf_is_name(ctx, destination) || pdf_is_string(ctx, destination)) {
        pdf_obj* named = namedDestination(ctx, map.source, destination);
        if (!named || !pdf_is_dict(ctx, holder))
            return;
        pdf_dict_put_drop(ctx, holder, key, copyObject(ctx, map, named, Share::No));
        destination = named;
    }
    if (!map.serial || !pdf_is_array(ctx, destination))
        return;
    pdf_obj* page = pdf_array_get(ctx, destination, 0);
    if (!pdf_is_indirect(ctx, page) || map.numbers.contains(pdf_to_num(ctx, page))
        || !pdf_name_eq(ctx, pdf_dict_get(ctx, page, PDF_NAME(Type)), PDF_NAME(Page)))
        return;  // the copied page itself (already its copy), or no page
    putNote(ctx, copy, kLinkTargetKey, PageOrigin{map.serial, pdf_to_num(ctx, page)});
}

// After an error the whole copy is abandoned, so the depth is not unwound then.
pdf_obj* copyObjectAtDepth(fz_context* ctx, GraftMap& map, pdf_obj* obj, Share share);

pdf_obj* copyObject(fz_context* ctx, GraftMap& map, pdf_obj* obj, Share share)
{
    if (map.depth >= kMaxGraftDepth)
        return PDF_NULL;
    ++map.depth;
    pdf_obj* copy = copyObjectAtDepth(ctx, map, obj, share);
    --map.depth;
    return copy;
}

pdf_obj* copyObjectAtDepth(fz_context* ctx, GraftMap& map, pdf_obj* obj, Share share)
{
    if (!pdf_is_indirect(ctx, obj))
        return copyDirect(ctx, map, obj, share);
    int number = pdf_to_num(ctx, obj);
    auto known = map.numbers.find(number);
    if (known != map.numbers.end())
        return known->second ? pdf_new_indirect(ctx, map.target, known->second, 0) : PDF_NULL;
    pdf_obj* resolved = pdf_resolve_indirect(ctx, obj);
    if (!resolved || (pdf_is_dict(ctx, resolved) && isPageNode(ctx, resolved)))
        return PDF_NULL;
    const bool container = pdf_is_dict(ctx, resolved) || pdf_is_array(ctx, resolved);
    if (map.shared && container && share != Share::Values
        && (share == Share::Yes || (pdf_is_dict(ctx, resolved) && isFontOrImage(ctx, resolved)))
        && !(pdf_is_dict(ctx, resolved) && isAnnotation(ctx, resolved)))
        return copyShared(ctx, map, obj, resolved, number);
    int copyNumber = pdf_create_object(ctx, map.target);
    remember(ctx, [&] { map.numbers.emplace(number, copyNumber); });
    pdf_obj* copy = copyDirect(ctx, map, resolved, share);
    unfinishedSlot(map) = copy;  // until the target holds it
    pdf_update_object(ctx, map.target, copyNumber, copy);
    unfinishedSlot(map) = nullptr;
    pdf_drop_obj(ctx, copy);
    pdf_obj* ref = pdf_new_indirect(ctx, map.target, copyNumber, 0);
    if (pdf_is_stream(ctx, obj)) {
        fz_buffer* data = nullptr;
        fz_var(data);
        fz_try(ctx)
        {
            data = pdf_load_raw_stream_number(ctx, map.source, number);
            pdf_update_stream(ctx, map.target, ref, data, 1);
        }
        fz_always(ctx) { fz_drop_buffer(ctx, data); }
        fz_catch(ctx)
        {
            pdf_drop_obj(ctx, ref);
            fz_rethrow(ctx);
        }
    }
    return ref;
}

// Runs a copy; when MuPDF fails in it, the copies it left unfinished are dropped and
// EngineFailure is thrown.
template <typename Body>
void copyGuarded(fz_context* ctx, GraftMap& map, Body&& body)
{
    try {
        guarded(ctx, body);
    } catch (const EngineFailure&) {
        for (pdf_obj*& copy : map.unfinished) {
            pdf_drop_obj(ctx, copy);
            copy = nullptr;
        }
        map.depth = 0;
        throw;
    }
}

}  // namespace

ObjRef graftPage(fz_context* ctx, GraftMap& map, pdf_obj* page)
{
    pdf_obj* ref = nullptr;
    map.serial = documentSerial(map.source);
    copyGuarded(ctx, map, [&] {
        int pageNumber = pdf_create_object(ctx, map.target);
        if (pdf_is_indirect(ctx, page))
            remember(ctx, [&] { map.numbers.emplace(pdf_to_num(ctx, page), pageNumber); });
        pdf_obj* dict = pdf_new_dict(ctx, map.target, 8);
        fz_try(ctx)
        {
            int n = pdf_dict_len(ctx, page);
            for (int i = 0; i < n; ++i) {
                pdf_obj* key = pdf_dict_get_key(ctx, page, i);
                if (pdf_name_eq(ctx, key, PDF_NAME(Parent)) || pdf_name_eq(ctx, key, PDF_NAME(B)))
                    continue;
                pdf_dict_put_drop(ctx, dict, key,
                                  copyObject(ctx, map, pdf_dict_get_val(ctx, page, i), Share::No));
            }
            pdf_obj* const inherited[] = {PDF_NAME(Resources), PDF_NAME(MediaBox),
                                          PDF_NAME(CropBox), PDF_NAME(Rotate)};
            for (pdf_obj* key : inherited) {
                if (pdf_dict_get(ctx, dict, key))
                    continue;
                pdf_obj* value = pdf_dict_get_inheritable(ctx, page, key);
                if (value)
                    pdf_dict_put_drop(ctx, dict, key, copyObject(ctx, map, value, Share::No));
            }
            pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Page));
            if (map.serial && pdf_is_indirect(ctx, page))
                putNote(ctx, dict, kCopiedFromKey, PageOrigin{map.serial, pdf_to_num(ctx, page)});
            pdf_update_object(ctx, map.target, pageNumber, dict);
            ref = pdf_new_indirect(ctx, map.target, pageNumber, 0);
        }
        fz_always(ctx) { pdf_drop_obj(ctx, dict); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    return ObjRef::adopt(ref);
}

ObjRef graftObject(fz_context* ctx, GraftMap& map, pdf_obj* obj)
{
    pdf_obj* ref = nullptr;
    map.serial = documentSerial(map.source);
    copyGuarded(ctx, map, [&] { ref = copyObject(ctx, map, obj, Share::No); });
    return ObjRef::adopt(ref);
}

}  // namespace quor::detail
