/*
 * Turns the plain values held by a PDFBuilder into PDF bytes, and draws on pages of documents that
 * are already open. data() flattens the outline tree into an indexed list, digests the input into
 * an identifier, then makes blank pages, draws on them and finally writes title, outline and
 * identifier. That order matters: drawing needs the page objects, and outline destinations look
 * pages up by index in the finished page tree. The helpers report failure as a bool or nullptr and
 * leave partial results in data()'s variables, so that data() can release them in one place.
 */
#include "engine/pdf_builder.h"

#include "engine/detail/page_handle.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "engine/written_text/drawing_writer.h"

#include <QCryptographicHash>

#include <array>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace quor {

int PDFBuilder::addPage(const QSizeF& size)
{
    // Pages are only appended, so an index stays valid, but growing the vector can move the
    // drawings: a reference obtained from page() must not be kept across this call.
    pages_.push_back(Page{size, {}});
    return int(pages_.size()) - 1;
}

namespace {

// One outline entry with its links to neighbours, parent and children as indices into the
// flattened list (-1 for none; parent -1 is the outline root).
struct FlatEntry {
    QByteArray title;  // UTF-8
    // Not checked while flattening; finishDocument gives an entry whose index is out of range no
    // destination.
    int pageIndex = 0;
    std::optional<double> top;
    int parent = -1;
    int first = -1, last = -1, prev = -1, next = -1;
    // Entries at every depth below this one, not just its children.
    int descendants = 0;
};

// Appends the entries depth first, each parent directly before its subtree, and returns how many
// were added. For A with children B and C, followed by D, the indices are A 0, B 1, C 2, D 3; A
// gets first 1, last 2, next 3 and descendants 2, and the call returns 4.
int flatten(const std::vector<OutlineEntry>& entries, int parent, std::vector<FlatEntry>& out)
{
    int previous = -1;
    int total = 0;
    for (const OutlineEntry& e : entries) {
        int index = int(out.size());
        FlatEntry flat;
        flat.title = e.title.toUtf8();
        flat.pageIndex = e.pageIndex;
        flat.top = e.top;
        flat.parent = parent;
        flat.prev = previous;
        // The entry goes in before its children so that they can name its index as parent. The
        // recursion may reallocate out, so later changes go through the index and not through a
        // kept reference.
        out.push_back(flat);
        if (previous >= 0)
            out[size_t(previous)].next = index;
        int below = flatten(e.children, index, out);
        out[size_t(index)].descendants = below;
        if (!e.children.empty()) {
            out[size_t(index)].first = index + 1;
            // The last child is the last entry at this depth with this parent.
            for (int k = int(out.size()) - 1; k > index; --k)
                if (out[size_t(k)].parent == index) {
                    // Searching from the back passes over grandchildren, whose parent is a
                    // different index.
                    out[size_t(index)].last = k;
                    break;
                }
        }
        previous = index;
        total += 1 + below;
    }
    return total;
}

// 17 significant digits tell any two different doubles apart. The separator keeps neighbouring
// values distinct: 1 then 23 gives "1;23;", while 12 then 3 gives "12;3;". Integer arguments are
// converted and come here too.
void addHash(QCryptographicHash& hash, double v)
{
    hash.addData(QByteArray::number(v, 'g', 17));
    hash.addData(QByteArrayView(";"));
}

void addHash(QCryptographicHash& hash, const QString& s)
{
    hash.addData(s.toUtf8());
    // The length is given explicitly because the terminator begins with a NUL byte, at which a
    // plain literal would end.
    hash.addData(QByteArrayView("\0;", 2));
}

void addHash(QCryptographicHash& hash, const QColor& c)
{
    // The alpha is part of the name, so the same colour at another opacity changes the digest. An
    // invalid colour gets a word of its own because it has no colour value to stand for it.
    hash.addData(c.isValid() ? c.name(QColor::HexArgb).toUtf8() : QByteArray("none"));
}

// A digest of everything that goes into the document, used as its fixed identifier.
QByteArray digestOf(const QString& title, const std::vector<std::pair<QSizeF, const PageDrawing*>>& pages,
                    const std::vector<FlatEntry>& outline)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    addHash(hash, title);
    for (const auto& [size, drawing] : pages) {
        addHash(hash, size.width());
        addHash(hash, size.height());
        for (const DrawingItem& item : drawing->items) {
            if (const auto* line = std::get_if<TextLine>(&item)) {
                addHash(hash, line->text);
                addHash(hash, line->fontName);
                addHash(hash, line->origin.x());
                addHash(hash, line->origin.y());
                addHash(hash, line->size);
                addHash(hash, line->color);
                addHash(hash, line->invisible ? 1 : 0);
                // A line without a set width, drawn at its natural advance, is hashed as -1.
                addHash(hash, line->width.value_or(-1));
            } else if (const auto* shape = std::get_if<PathShape>(&item)) {
                for (int i = 0; i < shape->path.elementCount(); ++i) {
                    addHash(hash, shape->path.elementAt(i).x);
                    addHash(hash, shape->path.elementAt(i).y);
                }
                addHash(hash, shape->fill);
                addHash(hash, shape->stroke);
                addHash(hash, shape->lineWidth);
            } else if (const auto* image = std::get_if<PlacedImage>(&item)) {
                hash.addData(image->jpeg);
                // The pixels count only when there are no JPEG bytes, since those take precedence
                // when drawing.
                if (image->jpeg.isEmpty() && !image->image.isNull())
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(image->image.constBits()),
                                                image->image.sizeInBytes()));
                addHash(hash, image->rect.x());
                addHash(hash, image->rect.y());
                addHash(hash, image->rect.width());
                addHash(hash, image->rect.height());
            }
        }
    }
    for (const FlatEntry& e : outline) {
        hash.addData(e.title);
        addHash(hash, e.pageIndex);
    }
    return hash.result();
}

// Makes the pages' objects (without content) and returns false on failure. pageObjects gets
// one new reference per page.
bool addBlankPages(fz_context* ctx, pdf_document* doc, const std::vector<QSizeF>& sizes, std::vector<pdf_obj*>& pageObjects)
{
    bool ok = true;
    fz_try(ctx)
    {
        for (size_t i = 0; i < sizes.size(); ++i) {
            fz_rect box = fz_make_rect(0, 0, float(sizes[i].width()), float(sizes[i].height()));
            pdf_obj* page = pdf_add_page(ctx, doc, box, 0, nullptr, nullptr);
            // Stored before anything else can fail, so that the caller can drop the reference even
            // when a later step throws. pageObjects must already have one slot per size.
            pageObjects[i] = page;
            pdf_dict_del(ctx, page, PDF_NAME(Contents));
            if (!pdf_dict_get(ctx, page, PDF_NAME(Resources)))
                pdf_dict_put_dict(ctx, page, PDF_NAME(Resources), 1);
            // pdf_add_page only creates the object; this puts it in the page tree. Inserting at
            // the current count appends, which keeps tree order equal to builder indices.
            pdf_insert_page(ctx, doc, pdf_count_pages(ctx, doc), page);
        }
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

// Title, outline and identifier; then the bytes into out (a new buffer). False on failure.
bool finishDocument(fz_context* ctx, pdf_document* doc, const QByteArray& title, const std::vector<FlatEntry>& outline,
                    std::vector<pdf_obj*>& items, const QByteArray& id, fz_buffer** out)
{
    bool ok = true;
    fz_output* output = nullptr;
    // output is assigned inside fz_try and read in fz_always; without fz_var its value could be
    // lost when an error jumps out.
    fz_var(output);
    fz_try(ctx)
    {
        pdf_obj* trailer = pdf_trailer(ctx, doc);
        pdf_obj* info = pdf_add_new_dict(ctx, doc, 2);
        // The trailer takes over the reference, and info stays usable below because the trailer
        // keeps it alive.
        pdf_dict_put_drop(ctx, trailer, PDF_NAME(Info), info);
        if (!title.isEmpty())
            pdf_dict_put_text_string(ctx, info, PDF_NAME(Title), title.constData());

        pdf_obj* root = pdf_dict_get(ctx, trailer, PDF_NAME(Root));
        int pages = pdf_count_pages(ctx, doc);
        if (!outline.empty()) {
            pdf_obj* outlines = pdf_add_new_dict(ctx, doc, 4);
            pdf_dict_put_drop(ctx, root, PDF_NAME(Outlines), outlines);
            pdf_dict_put(ctx, outlines, PDF_NAME(Type), PDF_NAME(Outlines));
            // All items exist before any is filled in, because Next, First and Last point forward
            // in the list. items owns these references and must be as long as outline.
            for (size_t i = 0; i < outline.size(); ++i)
                items[i] = pdf_add_new_dict(ctx, doc, 8);
            int topCount = 0;
            int topFirst = -1, topLast = -1;
            for (size_t i = 0; i < outline.size(); ++i) {
                const FlatEntry& e = outline[i];
                pdf_obj* item = items[i];
                pdf_dict_put_text_string(ctx, item, PDF_NAME(Title), e.title.constData());
                pdf_dict_put(ctx, item, PDF_NAME(Parent), e.parent >= 0 ? items[size_t(e.parent)] : outlines);
                if (e.prev >= 0)
                    pdf_dict_put(ctx, item, PDF_NAME(Prev), items[size_t(e.prev)]);
                if (e.next >= 0)
                    pdf_dict_put(ctx, item, PDF_NAME(Next), items[size_t(e.next)]);
                if (e.first >= 0) {
                    pdf_dict_put(ctx, item, PDF_NAME(First), items[size_t(e.first)]);
                    pdf_dict_put(ctx, item, PDF_NAME(Last), items[size_t(e.last)]);
                    // A positive count marks the item as open. With every level open, the visible
                    // entries below it are all its descendants.
                    pdf_dict_put_int(ctx, item, PDF_NAME(Count), e.descendants);
                }
                if (e.pageIndex >= 0 && e.pageIndex < pages) {
                    pdf_obj* page = pdf_lookup_page_obj(ctx, doc, e.pageIndex);
                    fz_rect box = pdf_to_rect(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox)));
                    pdf_obj* dest = pdf_dict_put_array(ctx, item, PDF_NAME(Dest), 5);
                    pdf_array_push(ctx, dest, page);
                    pdf_array_push(ctx, dest, PDF_NAME(XYZ));
                    // Null for the left edge and, below, for the zoom leaves the viewer's current
                    // values unchanged. Only the top is set: on a page 842 points high with no top
                    // given, it is 842.
                    pdf_array_push(ctx, dest, PDF_NULL);
                    pdf_array_push_real(ctx, dest, e.top ? *e.top : box.y1);
                    pdf_array_push(ctx, dest, PDF_NULL);
                }
                if (e.parent < 0) {
                    ++topCount;
                    // The root counts every visible entry: for A with two children, followed by D,
                    // that is 1 + 2 + 1 = 4.
                    topCount += e.descendants;
                    if (topFirst < 0)
                        topFirst = int(i);
                    topLast = int(i);
                }
            }
            // topFirst is set here, because a list that is not empty starts with a top-level
            // entry.
            pdf_dict_put(ctx, outlines, PDF_NAME(First), items[size_t(topFirst)]);
            pdf_dict_put(ctx, outlines, PDF_NAME(Last), items[size_t(topLast)]);
            pdf_dict_put_int(ctx, outlines, PDF_NAME(Count), topCount);
            pdf_dict_put_name(ctx, root, PDF_NAME(PageMode), "UseOutlines");
        }

        pdf_obj* ids = pdf_dict_put_array(ctx, trailer, PDF_NAME(ID), 2);
        pdf_array_push_string(ctx, ids, id.constData(), size_t(id.size()));
        // The first string identifies the file for good and the second its current revision; in a
        // newly made file they are equal.
        pdf_array_push_string(ctx, ids, id.constData(), size_t(id.size()));

        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 1;
        options.do_compress_images = 1;
        options.do_compress_fonts = 1;
        // Level 3 drops unreachable objects, renumbers the rest and merges duplicates.
        options.do_garbage = 3;
        // Without this the writer would replace the identifier set above, and equal input would no
        // longer give equal bytes.
        options.dont_regenerate_id = 1;
        *out = fz_new_buffer(ctx, 64 * 1024);
        output = fz_new_output_with_buffer(ctx, *out);
        pdf_write_document(ctx, doc, output, &options);
        // Closing flushes what is still pending and can throw, so it belongs inside the try: the
        // buffer is complete only after it succeeds.
        fz_close_output(ctx, output);
    }
    fz_always(ctx)
    {
        fz_drop_output(ctx, output);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

// Catches MuPDF's error here, because data() calls this outside any fz_try and the error would
// find no handler there.
pdf_document* createDocument(fz_context* ctx)
{
    pdf_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx)
    {
        doc = pdf_create_document(ctx);
    }
    fz_catch(ctx)
    {
        doc = nullptr;
    }
    return doc;
}

}  // namespace

std::optional<QByteArray> PDFBuilder::data() const
{
    std::vector<FlatEntry> outline;
    flatten(outline_, -1, outline);
    std::vector<std::pair<QSizeF, const PageDrawing*>> pageList;
    std::vector<QSizeF> sizes;
    for (const Page& p : pages_) {
        // Borrows the drawing; the pointer holds while pages_ is unchanged, which covers this
        // call.
        pageList.emplace_back(p.size, &p.drawing);
        sizes.push_back(p.size);
    }
    // Taken from the input values alone, before MuPDF is involved.
    const QByteArray id = digestOf(title_, pageList, outline);
    const QByteArray title = title_.toUtf8();

    // A context of its own: building needs no shared state and may run on any thread.
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx)
        return std::nullopt;
    pdf_document* doc = createDocument(ctx);
    std::vector<pdf_obj*> pageObjects(pages_.size(), nullptr);
    std::vector<pdf_obj*> items(outline.size(), nullptr);
    fz_buffer* bytes = nullptr;
    bool ok = doc && addBlankPages(ctx, doc, sizes, pageObjects);
    std::vector<const PageDrawing*> drawings;
    for (const Page& p : pages_)
        drawings.push_back(&p.drawing);
    if (ok)
        ok = detail::appendDrawings(ctx, doc, pageObjects, drawings);
    if (ok)
        ok = finishDocument(ctx, doc, title, outline, items, id, &bytes);

    std::optional<QByteArray> result;
    // ok is tested as well because a failed write can leave a partly filled buffer behind.
    if (ok && bytes) {
        unsigned char* data = nullptr;
        size_t length = fz_buffer_storage(ctx, bytes, &data);
        // Copies the bytes, since the buffer that owns them is dropped next.
        result = QByteArray(reinterpret_cast<const char*>(data), qsizetype(length));
    }
    // Runs on success and failure alike; whatever was never made is still null, which the drop
    // functions accept. Objects go before their document, and the context goes last because every
    // drop needs it.
    fz_drop_buffer(ctx, bytes);
    for (pdf_obj* item : items)
        pdf_drop_obj(ctx, item);
    for (pdf_obj* page : pageObjects)
        pdf_drop_obj(ctx, page);
    pdf_drop_document(ctx, doc);
    fz_drop_context(ctx);
    return result;
}

std::shared_ptr<PDFDocument> PDFBuilder::document() const
{
    std::optional<QByteArray> bytes = data();
    if (!bytes)
        return nullptr;
    // Reads the written bytes back, so each call gives a separate document that later changes to
    // the builder do not reach.
    return PDFDocument::fromData(*bytes);
}

bool appendDrawing(PDFPage& page, const PageDrawing& drawing)
{
    PageHandle& handle = page.handle();
    if (!handle.core || !handle.obj)
        return false;
    // Uses the engine's context, to which the open page belongs, not a private one as in data().
    // The result is kept rather than returned at once, so that the cached text is also discarded
    // after a failure.
    bool ok = detail::appendDrawing(detail::context(), handle.doc(), handle.obj.get(), drawing);
    // The page's text changed: extract it again on next use.
    handle.text.reset();
    return ok;
}

}  // namespace quor
