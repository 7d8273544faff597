/*
 * Keeps links between pages working when pages are copied, by means of notes that name a page by
 * its document's serial and its object number. A note is put on a dictionary with putNote and
 * taken off again by pageCopied, which records the page's origin and then settles its links. A
 * link whose target page is present is pointed at it at once; otherwise it waits until pageCopied
 * or pageReturned brings that page. The table of serials is shared by the whole process and
 * guarded by a mutex; LinkBook takes no lock.
 */
#include "engine/detail/copied_links.h"

#include "engine/detail/guard.h"

#include <mutex>
#include <utility>

namespace quor::detail {

namespace {

// Open documents by their MuPDF document. A closed document is forgotten before MuPDF may
// give its address to another one, and serials are never handed out twice, so a note made
// for one document can never be taken for a page of another.
struct Registry {
    std::mutex mutex;
    std::unordered_map<pdf_document*, std::int64_t> serials;
    std::int64_t last = 0;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// Points the link's destination at the page object of doc (raw: inside a guarded body).
void pointAt(fz_context* ctx, pdf_document* doc, pdf_obj* link, int pageObject)
{
    // Replaces just the first element, the page, and leaves the view after it alone: [12 0 R /XYZ
    // 0 700 0] pointed at object 5 becomes [5 0 R /XYZ 0 700 0].
    pdf_obj* destination = linkDestination(ctx, link);
    if (pdf_array_len(ctx, destination) > 0)
        pdf_array_put_drop(ctx, destination, 0, pdf_new_indirect(ctx, doc, pageObject, 0));
}

}  // namespace

std::int64_t registerDocument(pdf_document* doc)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Serials start at 1, which leaves 0 free to mean "not registered" in documentSerial and "no
    // origin" in a PageOrigin.
    const std::int64_t serial = ++r.last;
    r.serials[doc] = serial;
    return serial;
}

void forgetDocument(pdf_document* doc)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.serials.erase(doc);
}

std::int64_t documentSerial(pdf_document* doc)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = r.serials.find(doc);
    return found == r.serials.end() ? 0 : found->second;
}

// Looks at /Dest first, then at a GoTo action's /D. A destination given by name is not an array
// and yields null, so such a link stays as it is. The array is returned resolved and borrowed,
// ready to be changed in place.
pdf_obj* linkDestination(fz_context* ctx, pdf_obj* link)
{
    pdf_obj* destination = pdf_dict_get(ctx, link, PDF_NAME(Dest));
    if (!destination) {
        pdf_obj* action = pdf_dict_get(ctx, link, PDF_NAME(A));
        if (!pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
            return nullptr;
        destination = pdf_dict_get(ctx, action, PDF_NAME(D));
    }
    return pdf_is_array(ctx, destination) ? pdf_resolve_indirect(ctx, destination) : nullptr;
}

// Makes raw MuPDF calls, so it belongs inside a guarded body. A note already under the key is
// replaced.
void putNote(fz_context* ctx, pdf_obj* dict, const char* key, const PageOrigin& origin)
{
    pdf_dict_puts_drop(ctx, dict, key, pdf_new_array(ctx, pdf_get_bound_document(ctx, dict), 2));
    pdf_obj* note = pdf_dict_gets(ctx, dict, key);
    pdf_array_push_int(ctx, note, origin.document);
    pdf_array_push_int(ctx, note, origin.object);
}

// Removes the note even when it is malformed. A wrong length, or a number that is not positive,
// gives the empty origin: [3 0] counts as no note.
PageOrigin takeNote(fz_context* ctx, pdf_obj* dict, const char* key)
{
    PageOrigin origin;
    pdf_obj* note = pdf_dict_gets(ctx, dict, key);
    if (!note)
        return origin;
    if (pdf_array_len(ctx, note) == 2) {
        origin.document = pdf_to_int64(ctx, pdf_array_get(ctx, note, 0));
        origin.object = pdf_to_int(ctx, pdf_array_get(ctx, note, 1));
        if (origin.document <= 0 || origin.object <= 0)
            origin = {};
    }
    pdf_dict_dels(ctx, dict, key);
    return origin;
}

void LinkBook::pageCopied(fz_context* ctx, pdf_document* doc, std::int64_t own, pdf_obj* page,
                          const std::vector<pdf_obj*>& extra)
{
    const int pageObject = pdf_to_num(ctx, page);
    PageOrigin origin;
    int count = 0;
    guarded(ctx, [&] {
        origin = takeNote(ctx, page, kCopiedFromKey);
        count = pdf_array_len(ctx, pdf_dict_get(ctx, page, PDF_NAME(Annots)));
    });
    if (origin.document && pageObject > 0) {
        // If origin {3, 12} was first copied as object 40 and now as 55, the entry stays 40 while
        // that page is in the document and changes to 55 once it is not.
        auto [entry, added] = copies_.try_emplace(origin, pageObject);
        // A second copy of the same page stands in for the first only once that one is gone.
        if (!added && entry->second != pageObject && !placeOf(ctx, doc, own, origin))
            entry->second = pageObject;
        // Recorded for a second copy too, so that pageReturned can let it take over later.
        origins_[pageObject] = origin;
    }

    // The links are gathered with references of their own before the first is changed.
    std::vector<ObjRef> links;
    links.reserve(static_cast<size_t>(count) + extra.size());
    for (int i = 0; i < count; ++i) {
        pdf_obj* item = nullptr;
        guarded(ctx, [&] {
            item = pdf_array_get(ctx, pdf_dict_get(ctx, page, PDF_NAME(Annots)), i);
        });
        if (item)
            links.push_back(ObjRef::keep(item));
    }
    for (pdf_obj* annotation : extra)
        links.push_back(ObjRef::keep(annotation));
    // Runs after the page's origin is recorded, so a link to its own page can already find this
    // copy.
    for (const ObjRef& link : links)
        settleLink(ctx, doc, own, link.get());

    // Only the copy that stands for the origin wakes the waiting links; a further copy leaves them
    // alone.
    if (origin.document && pageObject > 0 && copies_[origin] == pageObject)
        wake(ctx, doc, origin, pageObject);
}

void LinkBook::pageReturned(fz_context* ctx, pdf_document* doc, std::int64_t own, pdf_obj* page)
{
    const int pageObject = pdf_to_num(ctx, page);
    if (pageObject <= 0)
        return;
    auto origin = origins_.find(pageObject);
    if (origin != origins_.end()) {
        // The returning page is the copy of its origin again, unless another copy took over.
        int& copy = copies_[origin->second];
        if (copy == pageObject || !placeOf(ctx, doc, own, origin->second)) {
            copy = pageObject;
            wake(ctx, doc, origin->second, pageObject);
        }
    }
    // Links may also wait for this page under the document's own serial, when their target was one
    // of its own pages that had been taken out.
    wake(ctx, doc, PageOrigin{own, pageObject}, pageObject);
}

// Gives the object number of the page that stands for target here, or 0 when there is none.
// Knowing a number is not enough: the page may have been removed since, so it is also looked up in
// the page tree.
int LinkBook::placeOf(fz_context* ctx, pdf_document* doc, std::int64_t own,
                      const PageOrigin& target) const
{
    int object = 0;
    if (target.document == own) {
        object = target.object;
    } else {
        auto copy = copies_.find(target);
        if (copy != copies_.end())
            object = copy->second;
    }
    if (object <= 0)
        return 0;
    pdf_obj* ref = nullptr;
    int index = -1;
    attempt(ctx, [&] {
        ref = pdf_new_indirect(ctx, doc, object, 0);
        index = pdf_lookup_page_number(ctx, doc, ref);
    });
    // Dropped outside the attempt, so the reference is released when the lookup fails too; index
    // is then still -1 and the result 0.
    pdf_drop_obj(ctx, ref);
    return index >= 0 ? object : 0;
}

// Annotations without a note return unchanged, so this may be called on ones that are not links.
void LinkBook::settleLink(fz_context* ctx, pdf_document* doc, std::int64_t own, pdf_obj* link)
{
    PageOrigin target;
    guarded(ctx, [&] {
        if (pdf_is_dict(ctx, link))
            target = takeNote(ctx, link, kLinkTargetKey);
    });
    if (!target.document)
        return;
    const int place = placeOf(ctx, doc, own, target);
    // The waiting entry holds a reference, which keeps the link object alive until its page
    // arrives.
    if (place)
        guarded(ctx, [&] { pointAt(ctx, doc, link, place); });
    else
        waiting_.emplace(target, ObjRef::keep(link));
}

void LinkBook::wake(fz_context* ctx, pdf_document* doc, const PageOrigin& origin, int pageObject)
{
    auto [first, last] = waiting_.equal_range(origin);
    if (first == last)
        return;
    std::vector<ObjRef> links;
    for (auto it = first; it != last; ++it)
        links.push_back(std::move(it->second));
    // The entries leave the table before a link is changed, so a failure in the loop cannot leave
    // moved-out references behind in it.
    waiting_.erase(first, last);
    for (const ObjRef& link : links) {
        pdf_obj* obj = link.get();
        guarded(ctx, [&] { pointAt(ctx, doc, obj, pageObject); });
    }
}

}  // namespace quor::detail
