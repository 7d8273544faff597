/*
 * Pairs an engine page with a version that callers can compare and with a set of the annotations
 * added to it in this session. Adding and undoing change the engine page and that set together,
 * and marks reads both to build its list. Neither operation renews the version; DocumentSession
 * calls invalidate for that once an edit has run.
 */
#include "model/document_page.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_page.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quor {

DocumentPage::DocumentPage(std::shared_ptr<PDFPage> pdf)
    : id_(QUuid::createUuid()), pdf_(std::move(pdf)), version_(QUuid::createUuid())
{
}

void DocumentPage::invalidate()
{
    version_ = QUuid::createUuid();
    emit versionChanged(version_);
}

std::vector<Mark> DocumentPage::marks(int number) const
{
    struct Listed {
        std::shared_ptr<PDFAnnotation> annotation;
        double centre;
    };
    std::vector<Listed> listed;
    for (std::shared_ptr<PDFAnnotation>& annotation : pdf_->annotations()) {
        if (!annotation || !isListedKind(annotation->type()))
            continue;
        double centre = annotation->bounds().normalized().center().y();
        // Such a mark ends up last: centres NaN, 700 and 500 are listed as 700, 500, NaN.
        if (!std::isfinite(centre))  // keeps the ordering strict for unusable bounds
            centre = -std::numeric_limits<double>::infinity();
        listed.push_back({std::move(annotation), centre});
    }
    // Page space grows upward: the highest centre is the top of the page.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.centre > b.centre; });
    std::vector<Mark> result;
    result.reserve(listed.size());
    for (Listed& item : listed) {
        const bool added = additions_.contains(item.annotation);
        result.push_back(Mark{pdf_, std::move(item.annotation), number, added});
    }
    return result;
}

bool DocumentPage::isAddition(const std::shared_ptr<PDFAnnotation>& annotation) const
{
    return additions_.contains(annotation);
}

// The set holds object identities, so marks flags exactly these objects and not others with equal
// content.
void DocumentPage::addNew(const std::vector<std::shared_ptr<PDFAnnotation>>& annotations)
{
    for (const std::shared_ptr<PDFAnnotation>& annotation : annotations) {
        additions_.insert(annotation);
        pdf_->addAnnotation(annotation);
    }
}

// Reverses both halves of addNew, so that a redo can run addNew again on the same objects.
void DocumentPage::undoAdd(const std::vector<std::shared_ptr<PDFAnnotation>>& annotations)
{
    for (const std::shared_ptr<PDFAnnotation>& annotation : annotations) {
        pdf_->removeAnnotation(annotation);
        additions_.erase(annotation);
    }
}

}  // namespace quor
