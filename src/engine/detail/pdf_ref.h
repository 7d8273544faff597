// Internal to the engine: owning references to MuPDF objects.
//
// DocCore owns one pdf_document; every engine object whose PDF objects live in that document
// (its PDFDocument, pages, annotations, outline nodes) holds the core by shared_ptr, so the
// document outlives every reference into it. ObjRef owns one reference to a pdf_obj.
// Both drop with the calling thread's context. Threading: the document's thread.
// Errors: nothing throws (MuPDF's drop functions never throw).
#pragma once

#include "engine/detail/context.h"

#include <memory>
#include <utility>

namespace quor::detail {

struct DocCore {
    explicit DocCore(pdf_document* document) : doc(document) {}
    ~DocCore() { pdf_drop_document(context(), doc); }
    DocCore(const DocCore&) = delete;
    DocCore& operator=(const DocCore&) = delete;

    pdf_document* doc;
};

class ObjRef {
public:
    ObjRef() = default;
    // Takes over a reference the caller owns.
    static ObjRef adopt(pdf_obj* obj)
    {
        ObjRef ref;
        ref.obj_ = obj;
        return ref;
    }
    // Keeps an extra reference to a borrowed object.
    static ObjRef keep(pdf_obj* obj) { return adopt(pdf_keep_obj(context(), obj)); }

    ObjRef(ObjRef&& other) noexcept : obj_(std::exchange(other.obj_, nullptr)) {}
    ObjRef& operator=(ObjRef&& other) noexcept
    {
        if (this != &other) {
            reset();
            obj_ = std::exchange(other.obj_, nullptr);
        }
        return *this;
    }
    ObjRef(const ObjRef&) = delete;
    ObjRef& operator=(const ObjRef&) = delete;
    ~ObjRef() { reset(); }

    void reset()
    {
        if (obj_)
            pdf_drop_obj(context(), obj_);
        obj_ = nullptr;
    }
    pdf_obj* get() const { return obj_; }
    explicit operator bool() const { return obj_ != nullptr; }
    // The object number of an indirect reference; 0 otherwise.
    int number() const { return obj_ ? pdf_to_num(context(), obj_) : 0; }

private:
    pdf_obj* obj_ = nullptr;
};

// After pages were inserted into or removed from the page tree: MuPDF finds loaded pages by
// their page number, which it does not update itself. Gives every loaded page of the document
// its current number, or -1 when it is no longer in the page tree.
void renumberOpenPages(fz_context* ctx, pdf_document* doc);

}  // namespace quor::detail
