// DocumentSession: construction, page records, marks and bringing derived state up to date
// after edits. The edits themselves live in page_structure_edits.cpp, page_crop.cpp and
// annotation_edits.cpp.
#include "model/document_session.h"

#include "engine/pdf_document.h"
#include "engine/pdf_outline.h"
#include "engine/pdf_page.h"
#include "io/copy_writer.h"
#include "io/paper_error.h"
#include "model/outline_reader.h"

#include <QDir>

#include <algorithm>
#include <numeric>

namespace quor {

// The same engine page goes into the document and into the wrapper list, because record accepts a
// page only when both agree on it. The move into the wrapper comes last, since it leaves blank
// empty.
DocumentSession::DocumentSession()
    : document_(PDFDocument::create()),
      url_(QDir::current().absoluteFilePath(localized("未命名.pdf"))),
      history_(std::make_unique<EditHistory>(false))
{
    std::shared_ptr<PDFPage> blank = PDFPage::blank();
    document_->insertPage(blank, 0);
    pages_.push_back(std::make_shared<DocumentPage>(std::move(blank)));
}

DocumentSession::DocumentSession(std::shared_ptr<PDFDocument> document, const QString& url,
                                 const QStringList& sources)
    : document_(std::move(document)), url_(url)
{
    // Comes before the document is read any further; a count of at least one also means that the
    // index list below is not empty.
    if (!document_ || document_->isEncrypted() || document_->pageCount() < 1)
        throw PaperError(localized("无法编辑空白或加密的文档。"));
    // Any source makes the flag true, which starts a combined document as unexported; an existing
    // file is opened without sources and gets false.
    history_ = std::make_unique<EditHistory>(!sources.isEmpty());
    originals_.insert(canonicalLocation(url_));
    for (const QString& source : sources)
        originals_.insert(canonicalLocation(source));
    // A three-page document asks for 0, 1 and 2, so that pages_[i] wraps the engine page at index
    // i, the pairing that record relies on.
    std::vector<int> indices(static_cast<size_t>(document_->pageCount()));
    std::iota(indices.begin(), indices.end(), 0);
    std::vector<std::shared_ptr<PDFPage>> pages = document_->pagesAt(indices);
    pages_.reserve(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        // One unreadable page gives up the whole session. The message counts from 1, so i = 0 is
        // reported as page 1.
        if (!pages[i]) {
            throw PaperError(localized(QString::asprintf("无法读取第 %lld 页，未打开文档。",
                                                         static_cast<long long>(i) + 1)));
        }
        pages_.push_back(std::make_shared<DocumentPage>(std::move(pages[i])));
    }
    if (const std::shared_ptr<PDFOutline> root = document_->outlineRoot())
        chapters_ = readChapters(*root);
}

DocumentSession::~DocumentSession() = default;

// The index comes from the engine document but the wrapper from pages_. The range check keeps the
// lookup inside pages_, and the pointer comparison refuses a wrapper that holds a different page,
// so the two lists must stay in the same order.
std::optional<DocumentSession::Record> DocumentSession::record(const PDFPage& page) const
{
    const int index = document_->indexForPage(page);
    if (index < 0 || index >= static_cast<int>(pages_.size()) || pages_[index]->pdf().get() != &page)
        return std::nullopt;
    return Record{index, pages_[index]};
}

const std::vector<Mark>& DocumentSession::marks() const
{
    listMarks();
    return marks_;
}

std::vector<Mark> DocumentSession::currentMarks() const
{
    std::vector<Mark> marks;
    marks.reserve(marks_.size());
    for (size_t i = 0; i < pages_.size(); ++i) {
        std::vector<Mark> page = pages_[i]->marks(static_cast<int>(i) + 1);
        marks.insert(marks.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    }
    return marks;
}

void DocumentSession::listMarks() const
{
    if (marksListed_)
        return;
    marksListed_ = true;
    marks_ = currentMarks();
}

bool DocumentSession::hasNewMarks() const
{
    const std::vector<Mark>& list = marks();
    return std::any_of(list.begin(), list.end(),
                       [](const Mark& mark) { return mark.addedThisSession; });
}

void DocumentSession::edit(EditImpact impact, EditHistory::Action apply,
                           EditHistory::Action reverse)
{
    // Kept because impact is moved into the history below, while refresh still needs it
    // afterwards.
    const EditImpact touched = impact;
    if (std::holds_alternative<StructureImpact>(impact))
        listMarks();  // the list after the edit is compared with this one
    history_->perform(std::move(impact), std::move(apply), std::move(reverse));
    // Has to follow perform, since it reads the pages as the edit left them.
    refresh(touched, false);
}

std::optional<PageFocus> DocumentSession::undo()
{
    // Listed before the history acts, because the kind of impact is known only afterwards and a
    // structure change needs the old list to compare with.
    listMarks();
    const std::optional<EditImpact> impact = history_->undo();
    if (!impact)
        return std::nullopt;
    return refresh(*impact, true);
}

std::optional<PageFocus> DocumentSession::redo()
{
    listMarks();
    const std::optional<EditImpact> impact = history_->redo();
    if (!impact)
        return std::nullopt;
    return refresh(*impact, false);
}

void DocumentSession::rebuildMarks()
{
    if (!marksListed_) {
        listMarks();  // nobody has been shown a list to compare with
        return;
    }
    std::vector<Mark> marks = currentMarks();
    if (marks == marks_)
        return;
    marks_ = std::move(marks);
    emit marksChanged();
}

void DocumentSession::refreshAnnotations(const PDFPage& page)
{
    const std::optional<Record> found = record(page);
    if (!found)
        return;
    found->page->invalidate();
    if (!marksListed_) {
        // The list is made from the pages as they are when first asked for.
        emit marksChanged();
        return;
    }
    // With marks on pages 1, 1, 3 and 5, page 3 gives the run from position 2 up to 3. Page 2,
    // which has none, gives an empty run at position 2, just where its first marks belong.
    const int number = found->index + 1;
    // Marks are ordered by page number: the page's run lies between these two bounds.
    const auto first = std::lower_bound(marks_.begin(), marks_.end(), number,
                                         [](const Mark& m, int n) { return m.pageNumber < n; });
    const auto last = std::upper_bound(first, marks_.end(), number,
                                       [](int n, const Mark& m) { return n < m.pageNumber; });
    std::vector<Mark> fresh = found->page->marks(number);
    // erase returns the place where the run was, so the fresh marks go in there and the list keeps
    // the page order that both searches need.
    const auto at = marks_.erase(first, last);
    marks_.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    // An annotation edit changes what the page's marks show (their set, order or caption)
    // even when the mark values themselves compare equal.
    emit marksChanged();
}

// Does only the work the impact calls for: an annotation edit replaces one page's run of marks, a
// geometry edit renews page versions and leaves the marks alone, and a structure edit compares the
// whole list, since page numbers may have shifted. Only the last gives a focus.
std::optional<PageFocus> DocumentSession::refresh(const EditImpact& impact, bool reversing)
{
    if (const auto* annotations = std::get_if<AnnotationsImpact>(&impact)) {
        if (annotations->page)
            refreshAnnotations(*annotations->page);
        return std::nullopt;
    }
    if (const auto* geometry = std::get_if<GeometryImpact>(&impact)) {
        for (const std::shared_ptr<PDFPage>& page : geometry->pages) {
            if (!page)
                continue;
            if (const std::optional<Record> found = record(*page))
                found->page->invalidate();
        }
        return std::nullopt;
    }
    const auto& structure = std::get<StructureImpact>(impact);
    rebuildMarks();
    return reversing ? structure.before : structure.after;
}

void DocumentSession::addOriginal(const QString& path)
{
    // insert reports whether the location was new, so a known one sends no signal.
    if (originals_.insert(canonicalLocation(path)).second)
        emit originalsChanged();
}

void DocumentSession::writeCopy(const QString& target, const std::optional<std::set<int>>& selection)
{
    QSet<QString> protectedLocations;
    for (const QString& location : originals_)
        protectedLocations.insert(location);
    // An exception here skips markExported, so a failed copy does not count as an export; neither
    // does a copy of selected pages.
    DocumentIO::writeCopy(*document_, protectedLocations, target, selection, false);
    if (!selection)
        history_->markExported();
}

}  // namespace quor

