// DocumentSession: the open document as the rest of the program sees it: the engine
// document, where it came from, its flattened outline, its undo history, one DocumentPage per
// page and the list of listed annotations (marks). Every change to the document goes through
// the edit operations here; each records one undoable entry in the history.
//
// Ownership: the session owns the engine document, the history and (shared with undo
// entries) the page wrappers. Undo entries of structure edits hold the session weakly.
// Observation: pagesChanged, marksChanged and originalsChanged, emitted only when the value
// changes (marksChanged also when what an existing mark shows changed through an annotation
// edit); pages announce versionChanged, the history its own properties.
// Errors: operations documented as failing throw PaperError (file-system failures of copy
// writing throw FileSystemError) before they change anything.
// Coordinates: page space (y up) for annotations; crop regions in unit space of the
// displayed page (origin top left, y down). Page indices are zero-based.
// Threading: UI thread only.
#pragma once

#include "model/chapter.h"
#include "model/document_page.h"
#include "model/edit_history.h"
#include "model/mark.h"
#include "model/page_focus.h"
#include "model/review_page.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace quor {

class PDFAnnotation;
class PDFDocument;
struct FieldValue;
class PDFPage;

class DocumentSession : public QObject {
    Q_OBJECT

public:
    using PageList = std::vector<std::shared_ptr<DocumentPage>>;
    using AnnotationList = std::vector<std::shared_ptr<PDFAnnotation>>;

    // The blank session: one blank page, named "未命名.pdf", no outline, not dirty.
    DocumentSession();
    // A session for a document that has been read already. sources names the files a new
    // document was combined from (empty when an existing file is opened); a combined
    // document counts as unexported from the start. Throws PaperError when the document is
    // encrypted or empty, or a page cannot be produced.
    DocumentSession(std::shared_ptr<PDFDocument> document, const QString& url,
                    const QStringList& sources = {});
    ~DocumentSession() override;

    // A new session named "合并文档.pdf" holding every page of the given PDF and image files,
    // in order. Throws PaperError (the reading failure, or a page that cannot be taken).
    static std::unique_ptr<DocumentSession> combined(const QStringList& paths);

    const std::shared_ptr<PDFDocument>& document() const { return document_; }
    const QString& url() const { return url_; }
    const std::vector<Chapter>& chapters() const { return chapters_; }
    EditHistory& history() const { return *history_; }
    const PageList& pages() const { return pages_; }
    // Listed on first use: a session that only fills fields and writes a copy never lists them.
    const std::vector<Mark>& marks() const;
    // The source files' locations (canonicalLocation: standardised, symbolic links resolved)
    // that copies must never overwrite.
    const std::set<QString>& originals() const { return originals_; }

    struct Record {
        int index;
        std::shared_ptr<DocumentPage> page;
    };
    // The page's current index and wrapper; nullopt when it is not (or no longer) in the
    // document.
    std::optional<Record> record(const PDFPage& page) const;
    // At least one mark was added in this session.
    bool hasNewMarks() const;

    // Performs an edit through the history and brings pages and marks up to date.
    void edit(EditImpact impact, EditHistory::Action apply, EditHistory::Action reverse);
    // Undo and redo; a structure edit gives the focus to show (before it on undo, after it on
    // redo), other edits give nothing.
    std::optional<PageFocus> undo();
    std::optional<PageFocus> redo();

    // Page structure. rotate ignores an empty set or an index out of range.
    void rotate(const std::set<int>& indices, int angle = 90);
    // Deletes the selected pages of focus; nullopt when nothing was done.
    std::optional<PageFocus> deletePages(const PageFocus& focus);
    // Moves the selected pages of focus, together and in order, to position `to` among the
    // other pages; nullopt when nothing was done.
    std::optional<PageFocus> move(const PageFocus& focus, int to);
    // Appends every page of the PDF and image files at the end. Throws PaperError.
    std::optional<PageFocus> append(const QStringList& paths, const PageFocus& focus);

    // Crops the pages to a unit region of their displayed page. Throws PaperError
    // ("请选择有效的裁剪区域。") for no pages, an index out of range, a region outside the unit
    // square or empty, or a result smaller than 1 by 1 point; the full square does nothing.
    void crop(const std::set<int>& indices, const QRectF& region);

    // Adds detached annotations to a page as one edit, with author "Quor" and the print flag.
    // Nothing happens for an empty list, a page not in the document, or when any annotation
    // is already on a page (or listed twice).
    void add(const AnnotationList& annotations, const std::shared_ptr<PDFPage>& page);
    // Removes the mark's annotation as one edit; nothing happens when it is not on its page or
    // that page is no longer in the document.
    void remove(const Mark& mark);
    // Changes the annotation's text as one edit (nothing happens when the mark's page is no
    // longer in the document); a free-text box is resized to the text.
    // Throws PaperError ("文字过长，请分段添加") when the text does not fit the page's width.
    void updateText(const Mark& mark, const QString& text);
    // Fills in the form field named (full name) as one edit of the page of its first widget;
    // the marks stay as they are. Undo puts back the value and the drawn appearance.
    // Throws PaperError with the reason when the field is unknown, read-only, cannot be filled
    // (push button, signature), the value is not one of a choice's options (or a button's
    // states) or is longer than the field allows; nothing changes then.
    void setFieldValue(const QString& name, const QString& value);
    // Fills in several fields as one edit (of every page they are on); the first refusal
    // throws and leaves every field as it was.
    void setFieldValues(const std::vector<FieldValue>& values);
    // One summary per page with marks added in this session, in page order.
    std::vector<ReviewPage> reviewPages() const;

    // Writes a verified copy of the document (or of the selected pages) to a new file. A
    // successful copy of the whole document records the revision as exported.
    // Throws PaperError or FileSystemError; nothing is written then.
    void writeCopy(const QString& target, const std::optional<std::set<int>>& selection = {});

signals:
    void pagesChanged();
    void marksChanged();
    void originalsChanged();

private:
    friend struct DocumentSessionProbe;  // lets tests and benchmarks reach rebuildMarks

    void rebuildMarks();
    // Lists the marks if they were never listed (before a change that compares the list).
    void listMarks() const;
    // Every page's marks as the pages are now, in page order.
    std::vector<Mark> currentMarks() const;
    std::optional<PageFocus> refresh(const EditImpact& impact, bool reversing);
    void refreshAnnotations(const PDFPage& page);
    void addOriginal(const QString& path);

    static std::vector<std::shared_ptr<PDFPage>> importedPages(const QStringList& paths);
    std::optional<PageFocus> reorder(const PageList& list, const PageFocus& from,
                                     const PageFocus& to);
    void install(const PageList& list);

    std::shared_ptr<PDFDocument> document_;
    QString url_;
    std::vector<Chapter> chapters_;
    std::unique_ptr<EditHistory> history_;
    PageList pages_;
    mutable std::vector<Mark> marks_;
    mutable bool marksListed_ = false;
    std::set<QString> originals_;
};

}  // namespace quor
