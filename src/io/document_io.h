// DocumentIO: reading PDF and image files into engine documents, and (with copy writing)
// writing verified copies. Every failure is a PaperError with the message the user sees.
// Reading builds the document from the file's bytes in memory; the file is never kept open.
// Threading: any thread; each call makes a document for the calling thread.
#pragma once

#include "engine/pdf_document.h"

#include <QString>

#include <memory>

namespace quor {

namespace DocumentIO {

// The image extensions imported as one-page documents, compared after lower-casing.
inline constexpr const char* kImageExtensions[] = {"png", "jpg", "jpeg", "heic", "heif"};

// Reads a PDF file. Throws PaperError: unreadable or not a PDF, encrypted, no displayable page.
std::shared_ptr<PDFDocument> read(const QString& path);

// Reads a PDF file, or an image file (by extension) as a one-page document.
std::shared_ptr<PDFDocument> importFile(const QString& path);

}  // namespace DocumentIO

}  // namespace quor
