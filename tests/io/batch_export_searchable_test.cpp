// The searchable export: scanned pages get recognised Chinese and English text that any
// reader finds, only the chosen pages are kept, and a scan without text is refused.
#include "batch_export_fixtures.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"
#include "io/batch_export.h"
#include "io/document_io.h"
#include "io/paper_error.h"
#include "support/paper_failure.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quor {
namespace {

// Exports generated scans and reads the result back both with the project's own reader and with
// Poppler's pdftotext, so text that only the engine can find does not pass. The final "-" sends
// the text to standard output, which is collected once the process ends. If pdftotext cannot be
// started, the string stays empty and the line checks of the caller fail.
QString popplerText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                                QStringLiteral("-")});
    process.waitForFinished(60'000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(BatchExportSearchable, ChosenScannedPagesBecomeSearchable)
{
    // Page 1 is a typed page (kept as it is), page 2 a scan, page 3 a scan left out.
    const auto document = PDFDocument::fromData(test::numberedPages(1));
    const auto scans = PDFDocument::fromData(test::scannedPages(2));
    ASSERT_TRUE(document && scans);
    // Positions count from 0 and each equals the page count at that moment, so both inserts
    // append.
    ASSERT_TRUE(document->insertPage(scans->pageAt(0)->copy(), 1));
    ASSERT_TRUE(document->insertPage(scans->pageAt(1)->copy(), 2));
    const QByteArray data = document->dataRepresentation().value();

    QTemporaryDir parent;
    const QString target = parent.filePath(QStringLiteral("可搜索"));
    BatchExport{BatchFormat::searchable, {0, 1}, 1}.write(data, target);
    ASSERT_EQ(test::entries(target), QStringList{QStringLiteral("Searchable.pdf")});
    const QString path = QDir(target).filePath(QStringLiteral("Searchable.pdf"));

    const auto copy = DocumentIO::read(path);
    ASSERT_EQ(copy->pageCount(), 2);
    // Exact equality: a second, recognised text layer on the typed page would change its string.
    EXPECT_EQ(copy->pageAt(0)->string(), document->pageAt(0)->string());
    const QString recognised = copy->pageAt(1)->string();
    const QString poppler = popplerText(path);
    // Looks for each line on its own, so spacing or breaks between lines may differ between the
    // two readers.
    for (const QString& line : test::scanLines()) {
        EXPECT_TRUE(recognised.contains(line)) << recognised.toStdString();
        EXPECT_TRUE(poppler.contains(line)) << poppler.toStdString();
    }
    EXPECT_FALSE(copy->findString(QStringLiteral("搜索")).empty());
}

TEST(BatchExportSearchable, BlankScanIsRefused)
{
    QTemporaryDir parent;
    EXPECT_EQ(test::paperFailure([&] {
                  BatchExport{BatchFormat::searchable, {0}, 1}.write(test::scannedPages(1, true),
                                                                   parent.filePath(QStringLiteral("out")));
              }),
              QStringLiteral("没有识别出文字，请尝试更清晰的扫描件。"));
    // The listing includes hidden names, so a staging folder left behind by the refusal would show
    // too.
    EXPECT_TRUE(test::entries(parent.path()).isEmpty());
}

}  // namespace
}  // namespace quor
