/*
 * Gives a render thread its own engine copy of one document revision and renews that copy at
 * intervals. The source is a path if the file still matches the revision, otherwise bytes; open()
 * stores it, and page() counts requests and reopens from it when the count is full.
 */
#include "ui/worker_document.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "model/document_session.h"
#include "model/edit_history.h"
#include "workspace/workspace.h"

#include <QFileInfo>

namespace quor {

std::optional<DocumentSource> DocumentSource::openedFile(const Workspace& s)
{
    const DocumentSession& session = s.session();
    const QUuid revision = s.revision();
    if (session.history().baseline() != revision || s.isSample() || !QFileInfo(session.url()).isFile())
        return std::nullopt;
    return DocumentSource{revision, QByteArray(), session.url()};
}

std::optional<DocumentSource> DocumentSource::serialised(const Workspace& s)
{
    if (!s.document())
        return std::nullopt;
    std::optional<QByteArray> data = s.document()->dataRepresentation();
    if (!data || data->isEmpty())
        return std::nullopt;
    return DocumentSource{s.revision(), std::move(*data), QString()};
}

std::optional<DocumentSource> DocumentSource::of(const Workspace& s)
{
    if (std::optional<DocumentSource> source = openedFile(s))
        return source;
    return serialised(s);
}

WorkerDocument::~WorkerDocument()
{
    release();
}

void WorkerDocument::open(DocumentSource source)
{
    source_ = std::move(source);
    reopen();
}

void WorkerDocument::release()
{
    document_.reset();
    source_.reset();
    handedOut_ = 0;
}

std::optional<QUuid> WorkerDocument::revision() const
{
    if (!source_)
        return std::nullopt;
    return source_->revision;
}

void WorkerDocument::reopen()
{
    // The old copy goes first, so that the engine can release what it loaded for it before
    // the new one loads its own.
    document_.reset();
    handedOut_ = 0;
    if (!source_)
        return;
    document_ = source_->path.isEmpty() ? PDFDocument::fromData(source_->bytes)
                                        : PDFDocument::fromFile(source_->path);
    // Counts attempts, so an opening that yields no document is included.
    ++openings_;
}

std::shared_ptr<PDFPage> WorkerDocument::page(int index)
{
    if (!document_)
        return nullptr;
    // Tested before the page is taken: requests 1 to 48 share one opening, and the 49th reopens
    // and counts as the first of the next.
    if (handedOut_ >= kPagesPerOpening)
        reopen();
    // Reopening can fail, for instance if the file has gone; source_ stays set, so revision()
    // still answers.
    if (!document_)
        return nullptr;
    ++handedOut_;
    return document_->pageAt(index);
}

}  // namespace quor
