/*
 * Reads corpus files from a folder fixed at build time and assembles small PDF files in memory. A
 * relative name becomes a path, then bytes, then a document, so a missing file already fails at
 * the reading step. For generated files, streamObject makes bodies that buildPdf numbers by their
 * position.
 */
#include "support/corpus.h"

#include "engine/pdf_document.h"

#include <QFile>

#include <stdexcept>

namespace quor::test {

QString corpusPath(const QString& relative)
{
    return QStringLiteral(QUOR_CORPUS_DIR "/") + relative;
}

QByteArray corpusBytes(const QString& relative)
{
    QFile file(corpusPath(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("test file missing or unreadable: " + file.fileName().toStdString()
                                 + " (" + file.errorString().toStdString() + ")");
    }
    return file.readAll();
}

std::shared_ptr<PDFDocument> openCorpus(const QString& relative)
{
    const QByteArray bytes = corpusBytes(relative);
    return bytes.isEmpty() ? nullptr : PDFDocument::fromData(bytes);
}

QByteArray buildPdf(const std::vector<QByteArray>& objects)
{
    // These 15 bytes put object 1 at offset 15.
    QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, because the table must point at its "n 0 obj" line.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(static_cast<qulonglong>(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // One more than the objects, for the free entry 0.
    pdf += "xref\n0 " + QByteArray::number(static_cast<qulonglong>(objects.size() + 1)) + "\n";
    pdf += "0000000000 65535 f \n";
    // Entries must be exactly 20 bytes, since readers find them by multiplication.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(static_cast<qlonglong>(offset)).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(static_cast<qulonglong>(objects.size() + 1))
         + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(static_cast<qlonglong>(xref)) + "\n%%EOF\n";
    return pdf;
}

QByteArray streamObject(const QByteArray& data, const QByteArray& extraEntries)
{
    // /Length counts only data, not the line break before endstream.
    return "<< " + extraEntries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
         + "\nendstream";
}

}  // namespace quor::test
