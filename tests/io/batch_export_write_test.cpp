// The batch export's course: parts of a fixed size, refusals before any work, and that a
// failed or cancelled export leaves neither the target nor its hidden staging folder.
#include "batch_export_fixtures.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/batch_export.h"
#include "io/document_io.h"
#include "io/paper_error.h"
#include "support/paper_failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stop_token>

namespace quor {
namespace {

// Runs BatchExport::write against targets below a fresh temporary folder and then checks what is
// left on disk. The parent folder is listed with hidden names included, so a forgotten staging
// folder shows just like an unwanted target. This helper runs a job without stop token or progress
// callback and hands back the failure message, while pageLines reads written parts back for
// comparison with numberedLine. Tests that cancel or count pages call write directly with a
// callback.
QString failure(const BatchExport& job, const QByteArray& data, const QString& folder)
{
    return test::paperFailure([&] { job.write(data, folder); });
}

// Gives one string per page, in page order. Trimming removes white space around the extracted
// text, which would otherwise break the comparison with numberedLine.
QStringList pageLines(const QString& path)
{
    QStringList lines;
    const auto document = DocumentIO::read(path);
    for (int k = 0; k < document->pageCount(); ++k) {
        lines << document->pageAt(k)->string().trimmed();
    }
    return lines;
}

TEST(BatchExportWrite, SplitsIntoNumberedPartsOfTheGroupSize)
{
    const QByteArray seven = test::numberedPages(7);
    // Indices count from 0, the page numbers in parts from 1: indices 6, 0, 3 in groups of 2 give
    // pages 7 and 1, then page 4 alone. A remainder gets a shorter last part, as with seven pages
    // in groups of 3.
    const struct {
        std::vector<int> indices;
        int groupSize;
        std::vector<std::vector<int>> parts;  // page numbers per part
    } cases[] = {
        {{0, 1, 2, 3, 4, 5, 6}, 3, {{1, 2, 3}, {4, 5, 6}, {7}}},
        {{6, 0, 3}, 2, {{7, 1}, {4}}},  // parts follow the order of the indices
        {{2}, 5, {{3}}},
        {{0, 1, 2, 3, 4, 5, 6}, 7, {{1, 2, 3, 4, 5, 6, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groupSize);
        QTemporaryDir parent;
        const QString target = parent.filePath(QStringLiteral("拆分 PDF"));
        BatchExport{BatchFormat::split, c.indices, c.groupSize}.write(seven, target);

        QStringList names;
        for (std::size_t p = 0; p < c.parts.size(); ++p) {
            names << QString::asprintf("Part-%04d.pdf", int(p + 1));
        }
        ASSERT_EQ(test::entries(target), names);
        for (std::size_t p = 0; p < c.parts.size(); ++p) {
            QStringList want;
            for (int number : c.parts[p]) {
                want << test::numberedLine(number);
            }
            EXPECT_EQ(pageLines(QDir(target).filePath(names[int(p)])), want);
        }
        // After a success the target stands alone in its parent, so the staging folder must be
        // gone as well.
        EXPECT_EQ(test::entries(parent.path()), QStringList{QStringLiteral("拆分 PDF")});
    }
}

TEST(BatchExportWrite, ExistingTargetFailsBeforeAnyWork)
{
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    QFile keep(QDir(folder).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    const QString file = parent.filePath(QStringLiteral("file"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString dangling = parent.filePath(QStringLiteral("link"));
    // The link points to nothing, so an existence test that follows links would report the name as
    // free. The export has to notice the link itself.
    ASSERT_TRUE(QFile::link(parent.filePath(QStringLiteral("nowhere")), dangling));

    // The snapshot is not even a PDF: the existence check must come first.
    for (const QString& target : {folder, file, dangling, folder + QLatin1Char('/')}) {
        SCOPED_TRACE(target.toStdString());
        // Unreadable data has a different message, as the next test shows, so opening the snapshot
        // first would be caught here. The variant with a trailing slash must count as the same
        // existing folder.
        EXPECT_EQ(failure(BatchExport{BatchFormat::png, {0}, 1}, QByteArray("not a pdf"), target),
                  QStringLiteral("目标文件夹已存在，请换一个名称。"));
    }
    // Cleaning up after the refusal must not touch a folder the export did not create.
    EXPECT_EQ(test::entries(folder), QStringList{QStringLiteral("keep.txt")});
    EXPECT_EQ(test::readFile(QDir(folder).filePath(QStringLiteral("keep.txt"))), QByteArray("mine"));
    EXPECT_EQ(test::entries(parent.path()),
              (QStringList{QStringLiteral("file"), QStringLiteral("folder"), QStringLiteral("link")}));
}

TEST(BatchExportWrite, UnusableRequestsFailAndLeaveNothing)
{
    const QByteArray seven = test::numberedPages(7);
    // Six kinds of bad request share one message. Seven pages have indices 0 to 6, so 7 is the
    // first one past the end. The group size is checked for text too, although that format writes
    // a single file.
    const struct {
        const char* name;
        QByteArray data;
        BatchExport job;
    } cases[] = {
        {"snapshot no PDF", QByteArray("%PDF-1.7 garbage"), {BatchFormat::split, {0}, 1}},
        {"no pages chosen", seven, {BatchFormat::png, {}, 1}},
        {"group size 0", seven, {BatchFormat::split, {0, 1}, 0}},
        {"group size 0 for text", seven, {BatchFormat::text, {0}, 0}},
        {"index past the end", seven, {BatchFormat::text, {0, 7}, 1}},
        {"negative index", seven, {BatchFormat::jpeg, {-1}, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir parent;
        EXPECT_EQ(failure(c.job, c.data, parent.filePath(QStringLiteral("out"))),
                  QStringLiteral("无法导出选中的页面。"));
        EXPECT_TRUE(test::entries(parent.path()).isEmpty());
    }
}

TEST(BatchExportWrite, CancellationLeavesNeitherTargetNorStaging)
{
    const QByteArray three = test::numberedPages(3);
    const struct {
        BatchFormat format;
        int stopAfter;  // pages done when the user cancels
    } cases[] = {
        {BatchFormat::png, 1},    {BatchFormat::jpeg, 1},     {BatchFormat::split, 1},
        {BatchFormat::text, 1},   {BatchFormat::compress, 1}, {BatchFormat::searchable, 1},
        {BatchFormat::split, 3},  // after the last page, before the final move
        {BatchFormat::text, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.format).toStdString() + " after " + std::to_string(c.stopAfter));
        QTemporaryDir parent;
        const QString target = parent.filePath(QStringLiteral("out"));
        std::stop_source stop;
        int seen = 0;
        const auto progress = [&](int done, int total) {
            // Raising the counter inside the check makes a skipped, repeated or out-of-order
            // report fail at once.
            EXPECT_EQ(done, ++seen);
            EXPECT_EQ(total, 3);
            if (done == c.stopAfter) {
                // The stop is requested from inside the callback, while write is still running.
                // With 3 of 3 pages done no further page follows, so the token has to be looked at
                // once more before the target appears.
                stop.request_stop();
            }
        };
        // The round brackets around the braced fields keep their commas from splitting the macro's
        // arguments.
        EXPECT_THROW(BatchExport({c.format, {0, 1, 2}, 1}).write(three, target, stop.get_token(), progress),
                     CancelledError);
        // No page may be reported as done after the stop request.
        EXPECT_EQ(seen, c.stopAfter);
        EXPECT_TRUE(test::entries(parent.path()).isEmpty()) << test::entries(parent.path()).join(u' ').toStdString();
    }
}

TEST(BatchExportWrite, FailureAfterSomeFilesRemovesTheStagingFolder)
{
    // Page 2 is far too large for images at this resolution; page 1 was already written.
    const auto document = PDFDocument::fromData(test::numberedPages(1));
    ASSERT_TRUE(document);
    // At 300 dpi, 3000 points become 3000 / 72 * 300 = 12500 pixels a side, about 156 million in
    // all. The ordinary 595 x 842 page needs under 9 million.
    const auto big = PDFDocument::fromData(test::numberedPages(1, QSizeF(3000, 3000)));
    ASSERT_TRUE(big);
    ASSERT_TRUE(document->insertPage(big->pageAt(0)->copy(), 1));
    const QByteArray data = document->dataRepresentation().value();

    QTemporaryDir parent;
    int done = 0;
    EXPECT_EQ(test::paperFailure([&] {
                  BatchExport{BatchFormat::png, {0, 1}, 1, 300}.write(data, parent.filePath(QStringLiteral("out")), {},
                                                                      [&](int pages, int) { done = pages; });
              }),
              QStringLiteral("页面过大，请降低导出分辨率。"));
    // Shows that page 1 was finished before the failure, so the empty parent below is the result
    // of a clean-up and not of an early refusal.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(test::entries(parent.path()).isEmpty());
}

TEST(BatchExportWrite, MissingParentFolderIsAFileSystemError)
{
    QTemporaryDir parent;
    // The folder "missing" is never made, and the export must not create it on the way to the
    // target: the parent has to stay empty.
    const QString target = parent.filePath(QStringLiteral("missing/out"));
    EXPECT_THROW(BatchExport({BatchFormat::text, {0}, 1}).write(test::numberedPages(1), target), FileSystemError);
    EXPECT_TRUE(test::entries(parent.path()).isEmpty());
}

}  // namespace
}  // namespace quor
