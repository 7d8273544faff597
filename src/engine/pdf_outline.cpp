#include "engine/pdf_outline.h"

#include "engine/detail/context.h"
#include "engine/detail/document_handle.h"
#include "engine/detail/guard.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"

#include <unordered_set>

namespace quor {

using detail::attempt;
using detail::context;
using detail::ObjRef;

namespace detail {

// What one outline tree has listed so far, shared by all its nodes: the objects already
// listed and how many entries that makes.
struct OutlineWalk {
    std::unordered_set<int> listed;
    int entries = 0;
};

}  // namespace detail

using detail::OutlineWalk;

// An outline item dictionary (or the /Outlines dictionary for the root) and its children,
// read on first request.
struct PDFOutline::Node {
    ObjRef item;
    std::shared_ptr<OutlineWalk> walk;
    bool childrenRead = false;
    std::vector<std::shared_ptr<Node>> children;
};

namespace {

// Outlines are lists linked by /First and /Next; a damaged or hostile file may link an item
// back to one listed before, anywhere in the tree (its own list, a parent, another branch).
// Every object is therefore listed at most once in the whole tree, and the tree holds at most
// this many entries, so that walking it always ends.
constexpr int kMaxEntries = 100000;

void readChildren(PDFOutline::Node& node)
{
    node.childrenRead = true;
    fz_context* ctx = context();
    pdf_obj* parent = node.item.get();
    pdf_obj* item = nullptr;
    if (!attempt(ctx, [&] { item = pdf_dict_get(ctx, parent, PDF_NAME(First)); }))
        return;
    OutlineWalk& walk = *node.walk;
    while (item && walk.entries < kMaxEntries) {
        bool isDict = false;
        int number = 0;
        if (!attempt(ctx, [&] {
                isDict = pdf_is_dict(ctx, item);
                number = pdf_to_num(ctx, item);
            }))
            break;
        if (!isDict || (number > 0 && !walk.listed.insert(number).second))
            break;
        ++walk.entries;
        auto child = std::make_shared<PDFOutline::Node>();
        child->item = ObjRef::keep(item);
        child->walk = node.walk;
        node.children.push_back(std::move(child));
        pdf_obj* next = nullptr;
        if (!attempt(ctx, [&] { next = pdf_dict_get(ctx, item, PDF_NAME(Next)); }))
            break;
        item = next;
    }
}

// The page index a destination names (explicit, named, or a dictionary with /D); -1 when
// none of this document.
int destinationIndex(fz_context* ctx, pdf_document* doc, pdf_obj* destination)
{
    int index = -1;
    attempt(ctx, [&] {
        pdf_obj* dest = destination;
        if (pdf_is_name(ctx, dest) || pdf_is_string(ctx, dest))
            dest = pdf_lookup_dest(ctx, doc, dest);
        if (pdf_is_dict(ctx, dest))
            dest = pdf_dict_get(ctx, dest, PDF_NAME(D));
        if (!pdf_is_array(ctx, dest))
            return;
        pdf_obj* target = pdf_array_get(ctx, dest, 0);
        if (pdf_is_int(ctx, target))
            index = pdf_to_int(ctx, target);
        else if (pdf_is_dict(ctx, target))
            index = pdf_lookup_page_number(ctx, doc, target);
    });
    return index;
}

}  // namespace

PDFOutline::PDFOutline(std::shared_ptr<PDFDocument> document, std::shared_ptr<Node> node)
    : document_(std::move(document)), node_(std::move(node))
{
}

int PDFOutline::numberOfChildren() const
{
    if (!node_->childrenRead)
        readChildren(*node_);
    return static_cast<int>(node_->children.size());
}

std::shared_ptr<PDFOutline> PDFOutline::childAt(int index) const
{
    if (index < 0 || index >= numberOfChildren())
        return nullptr;
    return std::make_shared<PDFOutline>(document_, node_->children[static_cast<size_t>(index)]);
}

std::optional<QString> PDFOutline::label() const
{
    fz_context* ctx = context();
    pdf_obj* item = node_->item.get();
    const char* title = nullptr;
    bool present = false;
    attempt(ctx, [&] {
        pdf_obj* value = pdf_dict_get(ctx, item, PDF_NAME(Title));
        present = pdf_is_string(ctx, value);
        if (present)
            title = pdf_to_text_string(ctx, value);
    });
    if (!present)
        return std::nullopt;
    return QString::fromUtf8(title ? title : "");
}

std::shared_ptr<PDFPage> PDFOutline::destinationPage() const
{
    fz_context* ctx = context();
    pdf_obj* item = node_->item.get();
    pdf_obj* dest = nullptr;
    if (!attempt(ctx, [&] { dest = pdf_dict_get(ctx, item, PDF_NAME(Dest)); }) || !dest)
        return nullptr;
    const int index = destinationIndex(ctx, document_->handle().core->doc, dest);
    return index >= 0 ? document_->pageAt(index) : nullptr;
}

std::shared_ptr<PDFPage> PDFOutline::actionPage() const
{
    fz_context* ctx = context();
    pdf_obj* item = node_->item.get();
    pdf_obj* dest = nullptr;
    attempt(ctx, [&] {
        pdf_obj* action = pdf_dict_get(ctx, item, PDF_NAME(A));
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
            dest = pdf_dict_get(ctx, action, PDF_NAME(D));
    });
    if (!dest)
        return nullptr;
    const int index = destinationIndex(ctx, document_->handle().core->doc, dest);
    return index >= 0 ? document_->pageAt(index) : nullptr;
}

std::shared_ptr<PDFOutline> PDFDocument::outlineRoot()
{
    fz_context* ctx = context();
    pdf_document* doc = handle_->core->doc;
    pdf_obj* outlines = nullptr;
    if (!attempt(ctx, [&] {
            outlines = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Outlines");
            if (!pdf_is_dict(ctx, outlines))
                outlines = nullptr;
        })
        || !outlines)
        return nullptr;
    auto node = std::make_shared<PDFOutline::Node>();
    node->item = ObjRef::keep(outlines);
    node->walk = std::make_shared<OutlineWalk>();
    int number = 0;
    attempt(ctx, [&] { number = pdf_to_num(ctx, outlines); });
    if (number > 0)
        node->walk->listed.insert(number);
    return std::make_shared<PDFOutline>(shared_from_this(), std::move(node));
}

void PDFDocument::removeOutline()
{
    fz_context* ctx = context();
    pdf_document* doc = handle_->core->doc;
    attempt(ctx, [&] {
        pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        pdf_dict_del(ctx, root, PDF_NAME(Outlines));
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, root, PDF_NAME(PageMode)), PDF_NAME(UseOutlines)))
            pdf_dict_del(ctx, root, PDF_NAME(PageMode));
    });
}

}  // namespace quor
