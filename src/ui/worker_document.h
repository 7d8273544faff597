// DocumentSource and WorkerDocument: the private copy of the open document that a render
// thread (page prefetching, thumbnails) draws from.
//
// Engine documents belong to the thread that made them, so a render thread reads its own copy
// of one revision of the document. DocumentSource names that revision and where to read it:
// the file it was opened from while the document is unchanged (nothing to do on the UI
// thread), or the revision serialised to bytes on the UI thread (about 80 ms for a 117-page
// book, so callers take it at most once per revision).
//
// WorkerDocument holds the engine document on the render thread. The engine keeps what it
// loads for a document (embedded fonts, decoded images) in its shared cache for as long as the
// document is open; a thread that walks a long document page by page would keep every page's
// fonts. WorkerDocument therefore opens the source again after a number of pages, which lets
// the engine release what the old copy loaded; memory then follows the pages recently drawn,
// not the length of the document.
//
// Ownership: a DocumentSource is a value (the bytes are shared implicitly). A WorkerDocument is
// made, used and dropped on one render thread. Threading: DocumentSource::of, openedFile and
// serialised on the UI thread; everything else on the render thread. Nothing throws.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace quor {

class PDFDocument;
class PDFPage;
class Workspace;

struct DocumentSource {
    QUuid revision;
    QByteArray bytes;  // the serialised revision, when path is empty
    QString path;      // a file that holds exactly the revision

    // The file the workspace's document was read from, when the current revision is still
    // the one read (not the sample, the file still there); nullopt otherwise.
    static std::optional<DocumentSource> openedFile(const Workspace& s);
    // The current revision serialised; nullopt when the engine cannot write it.
    static std::optional<DocumentSource> serialised(const Workspace& s);
    // The file when it holds the current revision, else the serialised revision.
    static std::optional<DocumentSource> of(const Workspace& s);
};

class WorkerDocument {
public:
    // Pages handed out before the document is opened again.
    static constexpr int kPagesPerOpening = 48;

    WorkerDocument() = default;
    ~WorkerDocument();
    WorkerDocument(const WorkerDocument&) = delete;
    WorkerDocument& operator=(const WorkerDocument&) = delete;

    // Opens the source (replacing the document held); a source that cannot be read leaves
    // no document, and later pages are null.
    void open(DocumentSource source);
    // Drops the document and its source.
    void release();
    // The revision held; nullopt when none.
    std::optional<QUuid> revision() const;
    // The page at index of the document held (opened again first when enough pages were
    // handed out since the last opening); null without a document or for a bad index. The
    // caller drops the page before asking for the next.
    std::shared_ptr<PDFPage> page(int index);
    // Times the source was opened (diagnostics and tests).
    int openings() const { return openings_; }

private:
    void reopen();

    std::optional<DocumentSource> source_;
    std::shared_ptr<PDFDocument> document_;
    int handedOut_ = 0;
    int openings_ = 0;
};

}  // namespace quor
