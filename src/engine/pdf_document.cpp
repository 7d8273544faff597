#include "engine/pdf_document.h"

#include "engine/detail/context.h"
#include "engine/detail/document_handle.h"
#include "engine/detail/factories.h"
#include "engine/detail/guard.h"
#include "engine/detail/ocr_hook.h"
#include "engine/detail/page_graft.h"
#include "engine/detail/page_handle.h"
#include "engine/detail/page_lookup.h"
#include "engine/detail/page_tree_repair.h"
#include "engine/detail/removed_pages.h"
#include "engine/pdf_annotation.h"
#include "engine/detail/annotation_handle.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"
#include "engine/written_text/pdf_streams.h"

#include <QFile>

#include <algorithm>

namespace quor {

using detail::attempt;
using detail::context;
using detail::DocCore;
using detail::EngineFailure;
using detail::guarded;
using detail::ObjRef;

namespace {

std::shared_ptr<DocCore> openBytes(fz_context* ctx, const QByteArray& data)
{
    pdf_document* doc = nullptr;
    fz_buffer* buffer = nullptr;
    fz_stream* stream = nullptr;
    bool opened = attempt(ctx, [&] {
        buffer = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(data.constData()),
            static_cast<size_t>(data.size()));
        stream = fz_open_buffer(ctx, buffer);
        doc = pdf_open_document_with_stream(ctx, stream);
        // A file MuPDF cannot make sense of fails here; an encrypted one that needs a
        // password is still a document (its caller refuses it as encrypted).
        if (!pdf_needs_password(ctx, doc))
            pdf_count_pages(ctx, doc);
    });
    fz_drop_stream(ctx, stream);
    fz_drop_buffer(ctx, buffer);
    if (!opened) {
        pdf_drop_document(ctx, doc);
        return nullptr;
    }
    // Scripts in documents never run (MuPDF runs none unless enabled; kept off explicitly).
    attempt(ctx, [&] { pdf_disable_js(ctx, doc); });
    bool locked = true;
    attempt(ctx, [&] { locked = pdf_needs_password(ctx, doc); });
    if (!locked)
        detail::repairPageTree(ctx, doc);
    return std::make_shared<DocCore>(doc);
}

enum class Writing {
    // Every object as it is, numbers kept (the throwaway copy is read back from these bytes).
    Everything,
    // Only objects reachable from the trailer, renumbered without gaps, streams compressed:
    // for a throwaway document (collecting renumbers the document it writes).
    Compacted,
    // Only objects reachable from the trailer, numbers kept, streams compressed for the
    // write and put back afterwards: for the document being edited, written once.
    Reachable,
};

// Serialises doc into bytes; nullopt when MuPDF fails.
std::optional<QByteArray> writeBytes(fz_context* ctx, pdf_document* doc, Writing writing)
{
    pdf_write_options options = pdf_default_write_options;
    if (writing != Writing::Everything) {
        options.do_garbage = writing == Writing::Compacted ? 2 : 1;
        // Streams are compressed beforehand (see pdf_streams.h): small ones stay as they are,
        // the others are deflated with a compressor sized to each. Fonts left unfiltered
        // there (small ones) the writer still compresses.
        options.do_compress_fonts = 1;
    }
    std::vector<detail::ReplacedStream> replaced;
    if (writing == Writing::Reachable) {
        int count = 0;
        attempt(ctx, [&] { count = pdf_xref_len(ctx, doc); });
        replaced.reserve(static_cast<size_t>(std::max(count, 0)));
    }
    fz_buffer* buffer = nullptr;
    fz_output* output = nullptr;
    bool written = attempt(ctx, [&] {
        if (writing == Writing::Compacted)
            detail::compressPlainStreams(ctx, doc);
        else if (writing == Writing::Reachable)
            detail::compressPlainStreams(ctx, doc, replaced);
        buffer = fz_new_buffer(ctx, 64 * 1024);
        output = fz_new_output_with_buffer(ctx, buffer);
        pdf_write_document(ctx, doc, output, &options);
        fz_close_output(ctx, output);
    });
    detail::restorePlainStreams(ctx, doc, replaced);
    fz_drop_output(ctx, output);
    std::optional<QByteArray> bytes;
    if (written) {
        unsigned char* storage = nullptr;
        size_t size = fz_buffer_storage(ctx, buffer, &storage);
        bytes = QByteArray(reinterpret_cast<const char*>(storage), static_cast<qsizetype>(size));
    }
    fz_drop_buffer(ctx, buffer);
    return bytes;
}

// Points links at pages that have just come into the document. The page is in by then: should
// MuPDF fail here, links that were not settled keep leading nowhere.
template <typename Settle>
void settleLinks(Settle&& settle)
{
    try {
        settle();
    } catch (const EngineFailure&) {
    }
}

}  // namespace

std::shared_ptr<PDFPage> DocumentHandle::pageFor(PDFDocument& owner, pdf_obj* pageRef)
{
    fz_context* ctx = context();
    int number = pdf_to_num(ctx, pageRef);
    if (number > 0) {
        auto found = pages.find(number);
        if (found != pages.end()) {
            if (auto page = found->second.lock()) {
                if (page->handle().core == core && page->handle().obj.number() == number)
                    return page;
            }
        }
    }
    auto page = PageFactory::make(core, ObjRef::keep(pageRef));
    page->handle().owner = owner.weak_from_this();
    if (number > 0)
        adopt(page);
    return page;
}

void DocumentHandle::adopt(const std::shared_ptr<PDFPage>& page)
{
    if (pages.size() > 64 && pages.size() % 64 == 0)
        std::erase_if(pages, [](const auto& entry) { return entry.second.expired(); });
    pages[page->handle().obj.number()] = page;
}

PDFDocument::PDFDocument() = default;
PDFDocument::~PDFDocument() = default;

std::shared_ptr<PDFDocument> PDFDocument::create()
{
    fz_context* ctx = context();
    pdf_document* doc = nullptr;
    if (!attempt(ctx, [&] { doc = pdf_create_document(ctx); }))
        return nullptr;
    std::shared_ptr<PDFDocument> document(new PDFDocument());
    document->handle_ = std::make_unique<DocumentHandle>(std::make_shared<DocCore>(doc));
    return document;
}

std::shared_ptr<PDFDocument> PDFDocument::fromData(const QByteArray& data)
{
    auto core = openBytes(context(), data);
    if (!core)
        return nullptr;
    std::shared_ptr<PDFDocument> document(new PDFDocument());
    document->handle_ = std::make_unique<DocumentHandle>(std::move(core));
    return document;
}

std::shared_ptr<PDFDocument> PDFDocument::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return nullptr;
    file.close();
    return fromData(data);
}

bool PDFDocument::isEncrypted() const
{
    fz_context* ctx = context();
    pdf_document* doc = handle_->core->doc;
    if (doc->crypt)
        return true;
    bool encrypted = false;
    attempt(ctx, [&] { encrypted = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Encrypt)); });
    return encrypted;
}

int PDFDocument::pageCount() const
{
    fz_context* ctx = context();
    pdf_document* doc = handle_->core->doc;
    int count = 0;
    if (!attempt(ctx, [&] { count = pdf_count_pages(ctx, doc); }))
        return 0;
    return count;
}

std::shared_ptr<PDFPage> PDFDocument::pageAt(int index)
{
    if (index < 0 || index >= pageCount())
        return nullptr;
    fz_context* ctx = context();
    pdf_document* doc = handle_->core->doc;
    pdf_obj* ref = nullptr;
    if (!attempt(ctx, [&] { ref = pdf_lookup_page_obj(ctx, doc, index); }) || !ref)
        return nullptr;
    try {
        return handle_->pageFor(*this, ref);
    } catch (const EngineFailure&) {
        return nullptr;
    }
}

std::vector<std::shared_ptr<PDFPage>> PDFDocument::pagesAt(const std::vector<int>& indices)
{
    fz_context* ctx = context();
    pdf_document* doc = handle_->core->doc;
    std::optional<std::vector<pdf_obj*>> objects;
    attempt(ctx, [&] { objects = detail::pageObjectsInOrder(ctx, doc); });
    std::vector<std::shared_ptr<PDFPage>> pages;
    pages.reserve(indices.size());
    for (int index : indices) {
        if (!objects) {
            pages.push_back(pageAt(index));
            continue;
        }
        std::shared_ptr<PDFPage> page;
        if (index >= 0 && index < static_cast<int>(objects->size())) {
            try {
                page = handle_->pageFor(*this, (*objects)[static_cast<size_t>(index)]);
            } catch (const EngineFailure&) {
                // As pageAt: a page the engine cannot load is no page.
            }
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

int PDFDocument::indexForPage(const PDFPage& page) const
{
    if (page.handle().core != handle_->core)
        return -1;
    return page.handle().treeIndex(context());
}

bool PDFDocument::insertPage(const std::shared_ptr<PDFPage>& page, int index)
{
    if (!page)
        return false;
    fz_context* ctx = context();
    pdf_document* doc = handle_->core->doc;
    PageHandle& pageHandle = page->handle();
    handle_->pageTreeChanged = true;
    try {
        if (pageHandle.core == handle_->core) {
            // A page of this document: moved (when in the tree) or put back (when removed).
            int current = pageHandle.treeIndex(ctx);
            if (current >= 0) {
                guarded(ctx, [&] { pdf_delete_page(ctx, doc, current); });
                detail::renumberOpenPages(ctx, doc);
            }
            int at = std::clamp(index, 0, pageCount());
            pdf_obj* ref = pageHandle.obj.get();
            guarded(ctx, [&] { pdf_insert_page(ctx, doc, at, ref); });
            detail::renumberOpenPages(ctx, doc);
            pageHandle.owner = weak_from_this();
            handle_->adopt(page);
            settleLinks([&] { handle_->links.pageReturned(ctx, doc, handle_->serial, ref); });
            return true;
        }
        if (pageHandle.owner.lock() && pageHandle.treeIndex(ctx) >= 0)
            return false;  // still a page of another document

        // A detached page, or one removed from another document: copied in and rebound.
        detail::GraftMap map{pageHandle.doc(), doc, {}, &handle_->shared};
        ObjRef copy = detail::graftPage(ctx, map, pageHandle.obj.get());
        std::unordered_map<int, std::weak_ptr<PDFAnnotation>> annotations;
        std::vector<std::pair<std::shared_ptr<PDFAnnotation>, ObjRef>> rebound;
        for (const auto& [number, weak] : pageHandle.annotations) {
            auto annotation = weak.lock();
            if (!annotation)
                continue;
            ObjRef target;
            auto mapped = map.numbers.find(number);
            if (mapped != map.numbers.end()) {
                pdf_obj* copied = nullptr;
                const int copiedNumber = mapped->second;
                guarded(ctx, [&] { copied = pdf_new_indirect(ctx, doc, copiedNumber, 0); });
                target = ObjRef::adopt(copied);
            } else
                target = detail::graftObject(ctx, map, annotation->handle().obj.get());
            rebound.emplace_back(annotation, std::move(target));
        }
        int at = std::clamp(index, 0, pageCount());
        pdf_obj* ref = copy.get();
        guarded(ctx, [&] { pdf_insert_page(ctx, doc, at, ref); });
        detail::renumberOpenPages(ctx, doc);
        std::vector<pdf_obj*> extra;
        for (const auto& entry : rebound)
            extra.push_back(entry.second.get());
        settleLinks([&] { handle_->links.pageCopied(ctx, doc, handle_->serial, ref, extra); });

        for (auto& [annotation, target] : rebound) {
            AnnotationHandle& annotationHandle = annotation->handle();
            annotationHandle.core = handle_->core;
            annotations[target.number()] = annotation;
            annotationHandle.obj = std::move(target);
        }
        pageHandle.unload();
        pageHandle.core = handle_->core;
        pageHandle.obj = std::move(copy);
        pageHandle.owner = weak_from_this();
        pageHandle.annotations = std::move(annotations);
        handle_->adopt(page);
        return true;
    } catch (const EngineFailure&) {
        return false;
    }
}

void PDFDocument::removePageAt(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    fz_context* ctx = context();
    pdf_document* doc = handle_->core->doc;
    handle_->pageTreeChanged = true;
    if (attempt(ctx, [&] { pdf_delete_page(ctx, doc, index); }))
        detail::renumberOpenPages(ctx, doc);
}

std::optional<QByteArray> PDFDocument::dataRepresentation(const SaveOptions& options)
{
    fz_context* ctx = context();
    // While no page has left the page tree, nothing points at a removed page: the document
    // is written once, as it is, with the objects its trailer reaches (removed annotations and
    // replaced appearances stay out). Object numbers keep their gaps: collecting would
    // renumber the document being edited.
    if (!options.textFromOCR && !handle_->pageTreeChanged)
        return writeBytes(ctx, handle_->core->doc, Writing::Reachable);
    // Otherwise the live document is written as it is; the compact output is made from a
    // second document read from those bytes, which also drops objects no longer referenced
    // (removed pages and annotations), and text recognition works on that copy.
    auto full = writeBytes(ctx, handle_->core->doc, Writing::Everything);
    if (!full)
        return std::nullopt;
    auto copy = openBytes(ctx, *full);
    if (!copy)
        return std::nullopt;
    // Pages removed from the document stay objects of it (for undo); nothing that still
    // points at them may carry them into the bytes.
    detail::forgetRemovedPages(ctx, copy->doc);
    if (options.textFromOCR
        && !detail::addRecognisedTextLayers(ctx, copy->doc, options.stop, options.progress))
        return std::nullopt;
    return writeBytes(ctx, copy->doc, Writing::Compacted);
}

QString PDFDocument::string()
{
    QStringList texts;
    int count = pageCount();
    for (int i = 0; i < count; ++i) {
        auto page = pageAt(i);
        texts.append(page ? page->string() : QString());
    }
    return texts.join(QLatin1Char('\n'));
}

bool PDFDocument::allowsCopying() const
{
    fz_context* ctx = context();
    pdf_document* doc = handle_->core->doc;
    int allowed = 0;
    if (!attempt(ctx, [&] { allowed = fz_has_permission(ctx, &doc->super, FZ_PERMISSION_COPY); }))
        return false;
    return allowed != 0;
}

std::vector<PDFSelection> PDFDocument::findString(const QString& text)
{
    std::vector<PDFSelection> found;
    if (text.isEmpty())
        return found;
    int count = pageCount();
    for (int i = 0; i < count; ++i) {
        auto page = pageAt(i);
        if (!page)
            continue;
        QString pageText = page->string();
        for (qsizetype at = pageText.indexOf(text, 0, Qt::CaseSensitive); at >= 0;
             at = pageText.indexOf(text, at + text.size(), Qt::CaseSensitive)) {
            if (auto selection = page->selectionForRange(static_cast<int>(at),
                                                         static_cast<int>(text.size())))
                found.push_back(std::move(*selection));
        }
    }
    return found;
}

}  // namespace quor
