// Helpers shared by the model tests: corpus files, sessions on generated documents, and
// reading a session's page order back from the numbered fixture pages.
#pragma once

#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/paper_error.h"
#include "model/document_session.h"
#include "pdf_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace quor::testing {

inline QString corpus(const QString& relative)
{
    return QString(QUOR_CORPUS_DIR) + "/" + relative;
}

inline std::unique_ptr<DocumentSession> sessionOn(const std::vector<fixture::Page>& pages,
                                                  const std::vector<fixture::Outline>& outline = {})
{
    std::shared_ptr<PDFDocument> document = fixture::open(pages, outline);
    EXPECT_TRUE(document) << "fixture did not open";
    return std::make_unique<DocumentSession>(document, QDir::temp().filePath("fixture.pdf"));
}

// The fixture numbers (see fixture::numberedPages) of the session's pages, in order.
inline std::vector<int> order(const DocumentSession& session)
{
    std::vector<int> result;
    for (const auto& page : session.pages())
        result.push_back(fixture::numberOf(page->pdf()->boundsForBox(PDFBox::Media).width()));
    return result;
}

// The engine document holds exactly the wrappers' pages, in the same order.
inline void expectDocumentMatchesPages(DocumentSession& session)
{
    ASSERT_EQ(session.document()->pageCount(), static_cast<int>(session.pages().size()));
    for (int i = 0; i < session.document()->pageCount(); ++i)
        EXPECT_EQ(session.document()->pageAt(i), session.pages()[i]->pdf()) << "index " << i;
}

inline std::shared_ptr<PDFAnnotation> newAnnotation(AnnotationKind kind, const QRectF& bounds)
{
    return PDFAnnotation::create(bounds, kind);
}

inline QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const PaperError& error) {
        return error.message();
    }
    return {};
}

}  // namespace quor::testing
