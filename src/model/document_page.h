// DocumentPage: the session's wrapper around one engine page. Its id is constant and
// survives reordering; its version is replaced whenever the page may look different, so
// caches key on (id, version). It also records which of the page's annotations this session
// added (by object identity).
//
// Ownership: shared by the session's page list and the undo entries that may put the page
// back; the engine page is held by shared ownership. Observation: versionChanged.
// Threading: UI thread only. Nothing throws.
#pragma once

#include "model/mark.h"

#include <QObject>
#include <QUuid>

#include <memory>
#include <set>
#include <vector>

namespace quor {

class PDFAnnotation;
class PDFPage;

class DocumentPage : public QObject {
    Q_OBJECT

public:
    explicit DocumentPage(std::shared_ptr<PDFPage> pdf);

    QUuid id() const { return id_; }
    const std::shared_ptr<PDFPage>& pdf() const { return pdf_; }
    QUuid version() const { return version_; }

    // Gives the page a fresh version.
    void invalidate();

    // The page's listed annotations as marks numbered with the 1-based page number, from the
    // top of the page down (by vertical centre; equal centres keep the annotation order).
    std::vector<Mark> marks(int number) const;

    // Whether this session added the annotation to the page.
    bool isAddition(const std::shared_ptr<PDFAnnotation>& annotation) const;

    // Adds the annotations to the page, in order, recording them as added in this session.
    void addNew(const std::vector<std::shared_ptr<PDFAnnotation>>& annotations);
    // Takes the annotations off the page again and forgets them as additions.
    void undoAdd(const std::vector<std::shared_ptr<PDFAnnotation>>& annotations);

signals:
    void versionChanged(QUuid version);

private:
    const QUuid id_;
    const std::shared_ptr<PDFPage> pdf_;
    QUuid version_;
    // Held by shared ownership so that an identity is never reused by another object.
    std::set<std::shared_ptr<PDFAnnotation>> additions_;
};

}  // namespace quor
