// Page pictures drawn by several workers: the files are byte for byte those of one worker,
// written in page order with progress counting up one page at a time; a cancellation or a
// failing page midway leaves nothing behind; and a PNG holds exactly the engine's pixels.
#include "batch_export_fixtures.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/batch_export.h"
#include "io/paper_error.h"
#include "support/corpus.h"
#include "support/paper_failure.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <stop_token>

namespace quor {
namespace {

using Files = std::map<QString, QByteArray>;

Files folderFiles(const QString& folder)
{
    Files files;
    for (const QString& name : test::entries(folder)) {
        files[name] = test::readFile(QDir(folder).filePath(name));
    }
    return files;
}

TEST(BatchExportWorkers, FilesAreTheSameWhateverTheNumberOfWorkers)
{
    // Pages in an order that is not ascending, some of them turned, so a mix-up of positions,
    // pages or documents between workers shows.
    const auto document = PDFDocument::fromData(test::numberedPages(9));
    ASSERT_TRUE(document);
    document->pageAt(2)->setRotation(90);
    document->pageAt(7)->setRotation(270);
    const QByteArray data = document->dataRepresentation().value();
    const std::vector<int> indices{8, 0, 2, 5, 1, 7, 3};

    for (const BatchFormat format : {BatchFormat::png, BatchFormat::jpeg, BatchFormat::compress}) {
        SCOPED_TRACE(rawValue(format).toStdString());
        Files serial;
        for (const int workers : {1, 2, 4}) {
            SCOPED_TRACE(workers);
            QTemporaryDir parent;
            const QString target = parent.filePath(QStringLiteral("out"));
            std::vector<int> progress;
            BatchExport job{format, indices, 1, 72};
            job.workers = workers;
            job.write(data, target, {}, [&](int done, int total) {
                EXPECT_EQ(total, int(indices.size()));
                progress.push_back(done);
            });
            EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
            const Files files = folderFiles(target);
            EXPECT_EQ(files.size(), format == BatchFormat::compress ? 1u : indices.size());
            if (workers == 1) {
                serial = files;
            } else {
                EXPECT_TRUE(files == serial) << "files differ from one worker's";
            }
            EXPECT_EQ(test::entries(parent.path()), QStringList{QStringLiteral("out")});
        }
    }
}

TEST(BatchExportWorkers, CancellationOrAFailingPageMidwayLeavesNothing)
{
    // Twelve of these thirteen pages are exported: a compressed copy of part of a document
    // need not be smaller.
    const QByteArray thirteen = test::numberedPages(13);
    // Page 6 of this document is far too large for images at 300 dpi.
    const auto document = PDFDocument::fromData(test::numberedPages(8));
    const auto big = PDFDocument::fromData(test::numberedPages(1, QSizeF(3000, 3000)));
    ASSERT_TRUE(document && big);
    ASSERT_TRUE(document->insertPage(big->pageAt(0)->copy(), 5));
    const QByteArray withBigPage = document->dataRepresentation().value();

    const struct {
        const char* name;
        const QByteArray& data;
        int stopAfter;  // pages done when the user cancels; 0: never
        int doneAtEnd;
        const char* message;  // the failure expected; null for a cancellation
    } cases[] = {
        {"cancelled after 1", thirteen, 1, 1, nullptr},
        {"cancelled after 5", thirteen, 5, 5, nullptr},
        {"cancelled after the last", thirteen, 12, 12, nullptr},
        {"page 6 too large", withBigPage, 0, 5, "页面过大，请降低导出分辨率。"},
    };
    for (const auto& c : cases) {
        for (const BatchFormat format : {BatchFormat::png, BatchFormat::compress}) {
            if (c.message && format == BatchFormat::compress) {
                continue;  // the compressed copy draws every page small enough
            }
            SCOPED_TRACE(std::string(c.name) + " " + rawValue(format).toStdString());
            QTemporaryDir parent;
            const QString target = parent.filePath(QStringLiteral("out"));
            std::vector<int> indices(c.message ? 9 : 12);
            for (std::size_t k = 0; k < indices.size(); ++k) {
                indices[k] = int(k);
            }
            BatchExport job{format, indices, 1, c.message ? 300 : 72};
            job.workers = 3;
            std::stop_source stop;
            int done = 0;
            const auto progress = [&](int pages, int) {
                EXPECT_EQ(pages, done + 1);
                done = pages;
                if (pages == c.stopAfter) {
                    stop.request_stop();
                }
            };
            if (c.message) {
                EXPECT_EQ(test::paperFailure([&] { job.write(c.data, target, stop.get_token(), progress); }),
                          QString::fromUtf8(c.message));
            } else {
                EXPECT_THROW(job.write(c.data, target, stop.get_token(), progress), CancelledError);
            }
            EXPECT_EQ(done, c.doneAtEnd);
            EXPECT_TRUE(test::entries(parent.path()).isEmpty()) << test::entries(parent.path()).join(u' ').toStdString();
        }
    }
}

TEST(BatchExportWorkers, PngHoldsExactlyThePixelsTheEngineDraws)
{
    // Corpus pages with pictures, colour and text; the PNG must keep every pixel (no alpha,
    // no colour conversion, no loss) and record the resolution.
    const QString file = QStringLiteral("009-pdflatex-geotopo/GeoTopo-komprimiert.pdf");
    const QByteArray data = test::corpusBytes(file);
    const auto document = PDFDocument::fromData(data);
    ASSERT_TRUE(document);
    const std::vector<int> indices{0, 1, 9};
    QTemporaryDir parent;
    const QString target = parent.filePath(QStringLiteral("png"));
    BatchExport{BatchFormat::png, indices, 1, 144}.write(data, target);
    for (const int index : indices) {
        SCOPED_TRACE(index);
        QImage png;
        ASSERT_TRUE(png.load(QDir(target).filePath(QString::asprintf("Page-%04d.png", index + 1)), "PNG"));
        EXPECT_EQ(png.format(), QImage::Format_RGB32) << "an RGB file without alpha";
        EXPECT_EQ(png.dotsPerMeterX(), 5669);
        EXPECT_EQ(png.dotsPerMeterY(), 5669);
        EXPECT_TRUE(png.convertToFormat(QImage::Format_RGB888) == document->pageAt(index)->render(2.0));
    }
}

}  // namespace
}  // namespace quor
