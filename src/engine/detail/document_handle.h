// Internal to the engine: what a PDFDocument holds.
//
// The registry maps the object number of every page dictionary that was handed out to its
// PDFPage (weakly), so pageAt gives the same PDFPage for the same page every time, also after
// the page was moved, removed and inserted again. The document is registered under a serial
// (copied_links.h) for as long as the handle lives; the link book settles links of pages
// copied into it.
// Threading: the document's thread. Errors: see each call.
#pragma once

#include "engine/detail/copied_links.h"
#include "engine/detail/page_graft.h"
#include "engine/detail/pdf_ref.h"

#include <memory>
#include <unordered_map>

namespace quor {

class PDFDocument;
class PDFPage;

struct DocumentHandle {
    explicit DocumentHandle(std::shared_ptr<detail::DocCore> document)
        : core(std::move(document)), serial(detail::registerDocument(core->doc))
    {
    }
    ~DocumentHandle() { detail::forgetDocument(core->doc); }
    DocumentHandle(const DocumentHandle&) = delete;
    DocumentHandle& operator=(const DocumentHandle&) = delete;

    // The PDFPage for a page dictionary of this document (an indirect reference), made and
    // registered on first request. Throws EngineFailure when MuPDF fails.
    std::shared_ptr<PDFPage> pageFor(PDFDocument& owner, pdf_obj* pageRef);
    // Registers a page that was grafted into this document.
    void adopt(const std::shared_ptr<PDFPage>& page);

    std::shared_ptr<detail::DocCore> core;
    std::int64_t serial;
    std::unordered_map<int, std::weak_ptr<PDFPage>> pages;
    // Fonts and images of pages copied in, shared by later copies of the same content.
    detail::SharedContent shared;
    // Links of pages copied in, and the pages they lead to.
    detail::LinkBook links;
    // Whether a page was ever inserted into, moved within or removed from the page tree through
    // this handle. Until then no page has left the tree, and a serialisation has no removed
    // page or link to a removed page to keep out of the bytes.
    bool pageTreeChanged = false;
};

}  // namespace quor
