/*
 * Opens a PDF, exports it with text recognition on and parses the exported bytes again; failing to
 * open or export gives null.
 */
#include "support/recognised_copy.h"

#include "engine/pdf_document.h"

namespace quor::test {

std::shared_ptr<PDFDocument> recognisedCopy(const QByteArray& pdf)
{
    const auto document = PDFDocument::fromData(pdf);
    if (!document) {
        return nullptr;
    }
    const auto bytes = document->dataRepresentation(SaveOptions::recognisingText());
    return bytes ? PDFDocument::fromData(*bytes) : nullptr;
}

}  // namespace quor::test
