// Internal to the engine: what a PDFPage holds.
//
// A page is a page dictionary (an indirect object, kept) in some MuPDF document (the core):
// the document of its PDFDocument (owner), or, for a detached page made by blank, fromImage
// or copy, a private scratch document with that one page. The MuPDF page (pdf_page) is loaded
// on first use and kept; it stays usable while the page is out of the page tree.
// The annotation registry maps annotation dictionaries (by object number) to their
// PDFAnnotation, weakly, so every call hands out the same object for the same annotation.
// Threading: the document's thread. Errors: load() throws EngineFailure.
#pragma once

#include "engine/detail/pdf_ref.h"

#include <memory>
#include <unordered_map>

namespace quor {

class PDFDocument;
class PDFAnnotation;
namespace detail {
struct PageText;
}

struct PageHandle {
    PageHandle(std::shared_ptr<detail::DocCore> document, detail::ObjRef page)
        : core(std::move(document)), obj(std::move(page))
    {
    }
    ~PageHandle() { unload(); }
    PageHandle(const PageHandle&) = delete;
    PageHandle& operator=(const PageHandle&) = delete;

    pdf_document* doc() const { return core->doc; }
    // The loaded MuPDF page. Throws EngineFailure.
    pdf_page* load(fz_context* ctx);
    // Forgets the loaded page, so that the next load reads the page dictionary again (after
    // its /Annots array was changed directly).
    void unload();
    // The index of the page in its core document's page tree, or -1 when it is not in it.
    int treeIndex(fz_context* ctx) const;

    std::shared_ptr<detail::DocCore> core;
    detail::ObjRef obj;
    std::weak_ptr<PDFDocument> owner;  // empty while detached
    pdf_page* loaded = nullptr;
    std::unordered_map<int, std::weak_ptr<PDFAnnotation>> annotations;
    std::shared_ptr<const detail::PageText> text;
};

}  // namespace quor
