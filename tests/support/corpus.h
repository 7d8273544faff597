// Test helpers: the public PDF corpus shipped beside the repository, and small PDF files
// written by hand for tests.
// Threading: any thread; each call works on its own objects.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace quor {
class PDFDocument;
}

namespace quor::test {

// The absolute path of a corpus file given relative to the corpus folder.
QString corpusPath(const QString& relative);
// The bytes of a corpus file. A file that is missing or cannot be read throws
// std::runtime_error naming it, which the test reports as its failure (rather than going on
// with nothing and crashing on it).
QByteArray corpusBytes(const QString& relative);
// The corpus file read into a document (from its bytes; the file is never written); nullptr
// when the engine cannot read it. Throws as corpusBytes does for a missing file.
std::shared_ptr<PDFDocument> openCorpus(const QString& relative);

// A complete PDF file from the bodies of objects 1..n (without "n 0 obj"/"endobj"), with a
// correct cross-reference table; object 1 must be the catalog.
QByteArray buildPdf(const std::vector<QByteArray>& objects);

// A stream object body with the right /Length: "<< extra /Length n >>stream...endstream".
QByteArray streamObject(const QByteArray& data, const QByteArray& extraEntries = {});

}  // namespace quor::test
