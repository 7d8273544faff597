/*
 * Turns a text selection into detached highlights or underlines, one for each line that keeps some
 * area inside the page's crop box, and leaves them without a page because DocumentSession::add
 * refuses an annotation that already has one.
 */
#include "model/annotation_factory.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"
#include "model/page_geometry.h"

namespace quor::AnnotationFactory {

std::vector<std::shared_ptr<PDFAnnotation>> markup(const PDFSelection& selection,
                                                   const PDFPage& page, bool underline,
                                                   const QColor& color)
{
    std::vector<std::shared_ptr<PDFAnnotation>> result;
    const QRectF crop = paperBounds(page);
    for (const PDFSelection& line : selection.selectionsByLine()) {
        // With a crop box from x 50 to 550, a line running from 500 to 600 keeps 500 to 550; one
        // wholly outside becomes empty and is skipped.
        const QRectF bounds = line.boundsForPage(page).normalized().intersected(crop);
        if (bounds.isEmpty())
            continue;
        std::shared_ptr<PDFAnnotation> annotation = PDFAnnotation::create(
            bounds, underline ? AnnotationKind::Underline : AnnotationKind::Highlight);
        annotation->setColor(color);
        annotation->setContents(line.string());
        annotation->setUserName(QString::fromUtf8(kAuthor));
        annotation->setShouldPrint(true);
        result.push_back(std::move(annotation));
    }
    return result;
}

}  // namespace quor::AnnotationFactory
