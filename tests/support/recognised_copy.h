// The searchable copy of a document as the text recognition export writes it, read back, for
// tests that look at what the recogniser put in the text layer.
#pragma once

#include <QByteArray>

#include <memory>

namespace quor {
class PDFDocument;
}

namespace quor::test {

// The document pdf with its scanned pages recognised, as a new document parsed from the bytes
// the export wrote. Null when pdf cannot be opened or the export fails.
std::shared_ptr<PDFDocument> recognisedCopy(const QByteArray& pdf);

}  // namespace quor::test
