// Annotation edits of DocumentSession: adding, removing and changing the text of annotations,
// each one undoable edit of its page, and the per-page review summary.
#include "model/document_session.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_page.h"
#include "engine/text_metrics.h"
#include "io/paper_error.h"
#include "model/annotation_factory.h"
#include "model/page_geometry.h"

#include <map>
#include <unordered_set>

namespace quor {

namespace {

// Typed text without a font of its own is measured in the font the program writes it in.
constexpr double kDefaultFontSize = 15;
// Room left around the text inside a free-text box.
constexpr double kTextPadding = 10;

}  // namespace

void DocumentSession::add(const AnnotationList& annotations, const std::shared_ptr<PDFPage>& page)
{
    if (annotations.empty() || !page)
        return;
    const std::optional<Record> found = record(*page);
    if (!found)
        return;
    // Only new annotations can be added: one already on a page (or listed twice) would be
    // taken off that page again by the undo, losing an annotation the edit never made.
    std::unordered_set<const PDFAnnotation*> seen;
    for (const std::shared_ptr<PDFAnnotation>& annotation : annotations) {
        if (!annotation || annotation->page() || !seen.insert(annotation.get()).second)
            return;
    }
    for (const std::shared_ptr<PDFAnnotation>& annotation : annotations) {
        annotation->setShouldPrint(true);
        annotation->setUserName(QString::fromUtf8(AnnotationFactory::kAuthor));
    }
    const std::shared_ptr<DocumentPage> wrapper = found->page;
    edit(
        AnnotationsImpact{page}, [wrapper, annotations] { wrapper->addNew(annotations); },
        [wrapper, annotations] { wrapper->undoAdd(annotations); });
}

void DocumentSession::remove(const Mark& mark)
{
    // A mark whose page left the document meanwhile (deleted, or undone away) is not removed:
    // the edit would change a page the user no longer sees and still count as a change.
    if (!mark.page || !mark.annotation || mark.annotation->page() != mark.page
        || !record(*mark.page))
        return;
    const std::shared_ptr<PDFPage> page = mark.page;
    const std::shared_ptr<PDFAnnotation> annotation = mark.annotation;
    edit(
        AnnotationsImpact{page}, [page, annotation] { page->removeAnnotation(annotation); },
        [page, annotation] { page->addAnnotation(annotation); });
}

void DocumentSession::updateText(const Mark& mark, const QString& text)
{
    if (!mark.page || !mark.annotation || !record(*mark.page))
        return;
    const std::shared_ptr<PDFPage> page = mark.page;
    const std::shared_ptr<PDFAnnotation> annotation = mark.annotation;
    const std::optional<QString> old = annotation->contents();
    if (old && *old == text)
        return;
    if (mark.type() != "FreeText") {
        edit(
            AnnotationsImpact{page}, [annotation, text] { annotation->setContents(text); },
            [annotation, old] { annotation->setContents(old); });
        return;
    }
    const PDFFont font = annotation->font().value_or(
        PDFFont{QString::fromUtf8(kWrittenFontName), kDefaultFontSize});
    const double width = textAdvance(text, font.name, font.size);
    if (width + kTextPadding > paperBounds(*page).width())
        throw PaperError(localized("文字过长，请分段添加"));
    const QRectF before = annotation->bounds();
    const QRectF current = before.normalized();
    const QRectF after = inside(*page, QPointF(current.left(), current.center().y()),
                                width + kTextPadding, current.height());
    edit(
        AnnotationsImpact{page},
        [annotation, after, text] {
            annotation->setBounds(after);
            annotation->setContents(text);
        },
        [annotation, before, old] {
            annotation->setBounds(before);
            annotation->setContents(old);
        });
}

std::vector<ReviewPage> DocumentSession::reviewPages() const
{
    std::map<int, std::vector<const Mark*>> byPage;
    for (const Mark& mark : marks())
        byPage[mark.pageNumber - 1].push_back(&mark);
    std::vector<ReviewPage> result;
    for (const auto& [index, marks] : byPage) {
        ReviewPage summary;
        summary.index = index;
        for (const Mark* mark : marks) {
            const QString type = mark->type();
            summary.added += mark->addedThisSession ? 1 : 0;
            summary.notes += type == "Text" ? 1 : 0;
            summary.ink += type == "Ink" ? 1 : 0;
        }
        if (summary.added == 0 || index < 0 || index >= static_cast<int>(pages_.size()))
            continue;
        summary.id = pages_[index]->id();
        summary.existing = static_cast<int>(marks.size()) - summary.added;
        result.push_back(summary);
    }
    return result;
}

}  // namespace quor
