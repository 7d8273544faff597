// Page structure edits of DocumentSession: rotating, deleting, moving and appending pages,
// and building a session from several files. Every structure edit computes the new wrapper
// list and hands it to reorder, whose apply and reverse actions install a list into the
// engine document; page objects (with their annotations, rotation and crop) and their
// wrappers travel with the pages.
#include "model/document_session.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/document_io.h"
#include "io/paper_error.h"

#include <QDir>
#include <QPointer>

#include <algorithm>
#include <unordered_set>

namespace quor {

namespace {

// The set is sorted, so checking its first and last index covers those between. The empty test
// must come first, because begin and rbegin may not be read on an empty set.
bool allIndicesValid(const std::set<int>& indices, int count)
{
    return !indices.empty() && *indices.begin() >= 0 && *indices.rbegin() < count;
}

}  // namespace

void DocumentSession::rotate(const std::set<int>& indices, int angle)
{
    if (!allIndicesValid(indices, static_cast<int>(pages_.size())))
        return;
    std::vector<std::shared_ptr<PDFPage>> pages;
    for (int index : indices)
        pages.push_back(pages_[index]->pdf());
    // The turn is relative, so pages keep their differences: 90 takes pages at 0 and 180 to 90 and
    // 270, and the reverse action's -90 brings them back.
    auto turn = [pages](int by) {
        for (const std::shared_ptr<PDFPage>& page : pages)
            page->setRotation(page->rotation() + by);
    };
    const EditImpact impact = GeometryImpact{pages};
    history_->perform(impact, [turn, angle] { turn(angle); }, [turn, angle] { turn(-angle); });
    refresh(impact, false);
}

std::optional<PageFocus> DocumentSession::deletePages(const PageFocus& focus)
{
    const int count = static_cast<int>(pages_.size());
    const std::set<int>& selected = focus.selection;
    // Selecting as many pages as there are is refused, so at least one page is left.
    if (static_cast<int>(selected.size()) >= count || !allIndicesValid(selected, count))
        return std::nullopt;
    PageList list;
    for (int i = 0; i < count; ++i) {
        if (!selected.contains(i))
            list.push_back(pages_[i]);
    }
    // Shows the page that moves up into the first gap, or the new last page. Of five pages,
    // deleting {1, 3} gives index 1, formerly 2; deleting {3, 4} gives min(3, 2) = 2.
    const int target = std::min(*selected.begin(), static_cast<int>(list.size()) - 1);
    return reorder(list, focus, PageFocus(target, {target}, target));
}

std::optional<PageFocus> DocumentSession::move(const PageFocus& focus, int to)
{
    const int count = static_cast<int>(pages_.size());
    const std::set<int>& selected = focus.selection;
    if (!allIndicesValid(selected, count))
        return std::nullopt;
    PageList moving, remaining;
    for (int i = 0; i < count; ++i)
        (selected.contains(i) ? moving : remaining).push_back(pages_[i]);
    // The target counts among the pages that stay, not in the old order. With A B C D, moving {0,
    // 2} to 1 leaves B D and gives B A C D with {1, 2} selected.
    const int position = std::clamp(to, 0, static_cast<int>(remaining.size()));
    PageList list = remaining;
    list.insert(list.begin() + position, moving.begin(), moving.end());
    std::set<int> selection;
    for (int i = 0; i < static_cast<int>(moving.size()); ++i)
        selection.insert(position + i);
    return reorder(list, focus, PageFocus(position, std::move(selection), position));
}

std::optional<PageFocus> DocumentSession::append(const QStringList& paths, const PageFocus& focus)
{
    // Importing comes first because it can throw; nothing in the session has changed by then.
    const std::vector<std::shared_ptr<PDFPage>> imported = importedPages(paths);
    // Protecting the source files is not part of the edit: it stays when the append is undone.
    for (const QString& path : paths)
        addOriginal(path);
    PageList list = pages_;
    const int first = static_cast<int>(list.size());
    // The wrappers are made once and kept in the list the edit captures, so a redo brings back the
    // same ones.
    for (const std::shared_ptr<PDFPage>& page : imported)
        list.push_back(std::make_shared<DocumentPage>(page));
    std::set<int> selection;
    for (int i = first; i < static_cast<int>(list.size()); ++i)
        selection.insert(i);
    return reorder(list, focus, PageFocus(first, std::move(selection), first));
}

std::unique_ptr<DocumentSession> DocumentSession::combined(const QStringList& paths)
{
    std::shared_ptr<PDFDocument> document = PDFDocument::create();
    for (const std::shared_ptr<PDFPage>& page : importedPages(paths)) {
        if (!document->insertPage(page, document->pageCount()))
            throw PaperError(localized("有页面无法载入，未合并文件。"));
    }
    return std::make_unique<DocumentSession>(
        std::move(document), QDir::current().absoluteFilePath(localized("合并文档.pdf")), paths);
}

std::vector<std::shared_ptr<PDFPage>> DocumentSession::importedPages(const QStringList& paths)
{
    std::vector<std::shared_ptr<PDFDocument>> documents;
    // All files are imported before a page is copied, and the vector keeps their documents alive
    // while the copies are made.
    for (const QString& path : paths)
        documents.push_back(DocumentIO::importFile(path));
    std::vector<std::shared_ptr<PDFPage>> pages;
    int expected = 0;
    for (const std::shared_ptr<PDFDocument>& document : documents) {
        const int count = document->pageCount();
        // Counts the pages that should arrive, including those skipped below, so a loss shows in
        // the final comparison.
        expected += count;
        for (int i = 0; i < count; ++i) {
            const std::shared_ptr<PDFPage> page = document->pageAt(i);
            if (!page)
                continue;
            if (std::shared_ptr<PDFPage> copy = page->copy())
                pages.push_back(std::move(copy));
        }
    }
    // All pages or none: files of 3 and 2 pages with one failed copy give 4 < 5 and throw. An
    // empty path list throws as well.
    if (pages.empty() || static_cast<int>(pages.size()) < expected)
        throw PaperError(localized("有页面无法载入，未合并文件。"));
    return pages;
}

std::optional<PageFocus> DocumentSession::reorder(const PageList& list, const PageFocus& from,
                                                  const PageFocus& to)
{
    // Wrappers are compared by identity and order. Dropping pages back where they were thus
    // returns nullopt and leaves no undo step.
    if (list.empty() || list == pages_)
        return std::nullopt;
    // Becomes null when the session is destroyed, after which the recorded actions do nothing.
    QPointer<DocumentSession> self(this);
    // The whole old list is captured by value, which keeps deleted pages and their wrappers alive
    // for as long as the history holds the edit.
    const PageList before = pages_;
    listMarks();  // the list after the edit is compared with this one
    history_->perform(
        StructureImpact{from, to},
        [self, list] {
            if (self)
                self->install(list);
        },
        [self, before] {
            if (self)
                self->install(before);
        });
    rebuildMarks();
    return to;
}

// Brings the engine document to the given list whatever its present order, which lets apply and
// reverse share it. Pages not in the list are removed first, then positions are settled from the
// front.
void DocumentSession::install(const PageList& list)
{
    std::unordered_set<const PDFPage*> kept;
    for (const std::shared_ptr<DocumentPage>& page : list)
        kept.insert(page->pdf().get());
    // Runs backwards so that a removal does not shift the indices still to be visited.
    for (int i = document_->pageCount() - 1; i >= 0; --i) {
        const std::shared_ptr<PDFPage> page = document_->pageAt(i);
        if (page && !kept.contains(page.get()))
            document_->removePageAt(i);
    }
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const std::shared_ptr<PDFPage>& wanted = list[i]->pdf();
        const int count = document_->pageCount();
        if (i < count) {
            if (document_->pageAt(i) == wanted)
                continue;
            const int at = document_->indexForPage(*wanted);
            // A page found further back is taken out before it is inserted, so it does not appear
            // twice. From A B C to C A B, C is removed at 2 and inserted at 0; A and B then
            // already match.
            if (at >= i)
                document_->removePageAt(at);
        }
        document_->insertPage(wanted, i);
    }
    if (pages_ == list)
        return;
    pages_ = list;
    // During an edit this is emitted from inside the history's action, before the entry is on its
    // new stack and the revision has changed.
    emit pagesChanged();
}

}  // namespace quor
