// Internal to the engine: links that keep leading to their page when pages are copied from
// one document into another.
//
// A page copy cannot hold a reference to a page of another document, so copying a page turns
// a link to another page into a link to nowhere (null) and notes, on the copied link, which
// page it led to; the copied page notes which page it was copied from. Pages are named by
// their PageOrigin: the serial number of the document they were copied from (every open
// PDFDocument has one, never reused while the process runs) and their object number there.
// These notes are private entries (kLinkTargetKey, kCopiedFromKey) that only live in detached
// page copies; when a copy is put into a document, the document's LinkBook takes them off and
// remembers them instead, so they are never written out. The book points each link at the
// copy of its page as soon as both are in the document, in whichever order they came;
// a link whose page is not there waits, and keeps leading nowhere.
//
// The book holds object numbers and references into its own document only (no pointers to
// other documents), so pages removed from the document, and documents closed meanwhile,
// leave nothing dangling. A page removed and inserted again (undo, redo) is the same object:
// links already pointing at it keep doing so, and links that waited for it are settled then.
// Threading: the document's thread; the serial registry may be used from any thread.
// Errors: the LinkBook calls throw EngineFailure when MuPDF fails (the document then holds
// whatever was settled before); the registry calls never throw.
#pragma once

#include "engine/detail/pdf_ref.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace quor::detail {

// The private entries on detached copies: [serial objectNumber] arrays.
inline constexpr const char* kLinkTargetKey = "QuorLinkTarget";  // on a copied link annotation
inline constexpr const char* kCopiedFromKey = "QuorCopiedFrom";  // on a copied page dictionary

// A page of an open document: its serial and its page object number.
struct PageOrigin {
    std::int64_t document = 0;
    int object = 0;
    bool operator==(const PageOrigin&) const = default;
};

struct PageOriginHash {
    size_t operator()(const PageOrigin& origin) const
    {
        return std::hash<std::int64_t>()(origin.document * 1000003 + origin.object);
    }
};

// A new serial for doc, registered until forgetDocument; serials start at 1.
std::int64_t registerDocument(pdf_document* doc);
void forgetDocument(pdf_document* doc);
// The serial of an open document; 0 for any other (a detached page's scratch document).
std::int64_t documentSerial(pdf_document* doc);

// Raw MuPDF helpers, to be called inside a guarded body (they may throw MuPDF errors):
// The explicit destination array a link leads to (its /Dest, or the /D of its GoTo action),
// or nullptr when it has none (named destinations, URI and other actions).
pdf_obj* linkDestination(fz_context* ctx, pdf_obj* link);
// Notes origin on dict under key, replacing any earlier note.
void putNote(fz_context* ctx, pdf_obj* dict, const char* key, const PageOrigin& origin);
// The note under key on dict ({0, 0} when absent or malformed), taken off dict.
PageOrigin takeNote(fz_context* ctx, pdf_obj* dict, const char* key);

class LinkBook {
public:
    // A page copy was put into doc's page tree (page: its indirect reference in doc), with
    // annotations that came along outside the page's own list (extra, may be empty): takes
    // the notes off the page and its links, points the links whose page is here at it, and
    // settles links that waited for this page. own is doc's serial.
    void pageCopied(fz_context* ctx, pdf_document* doc, std::int64_t own, pdf_obj* page,
                    const std::vector<pdf_obj*>& extra);
    // A page of doc was put back into its page tree (page removed earlier, moved): settles
    // links that waited for it.
    void pageReturned(fz_context* ctx, pdf_document* doc, std::int64_t own, pdf_obj* page);

private:
    // The page a link noted with target leads to in doc, or 0 when it is not in the tree.
    int placeOf(fz_context* ctx, pdf_document* doc, std::int64_t own,
                const PageOrigin& target) const;
    void settleLink(fz_context* ctx, pdf_document* doc, std::int64_t own, pdf_obj* link);
    void wake(fz_context* ctx, pdf_document* doc, const PageOrigin& origin, int pageObject);

    std::unordered_map<PageOrigin, int, PageOriginHash> copies_;  // origin -> page object here
    std::unordered_map<int, PageOrigin> origins_;                 // page object here -> origin
    std::unordered_multimap<PageOrigin, ObjRef, PageOriginHash> waiting_;  // links, by target
};

}  // namespace quor::detail
