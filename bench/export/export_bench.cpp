// Batch export benchmark driver: runs one export the way the batch export sheet does (from a
// snapshot of the document's bytes into a new folder) and prints how long it took; also makes
// the scanned-page fixture and measures recognition accuracy on a PDF.
//
// Usage:
//   bench_export png <pdf> <folder> [dpi = 144]
//   bench_export split <pdf> <folder>            (one page per part)
//   bench_export searchable <pdf> <folder>
//   bench_export render <pdf> [dpi = 144]        (baseline: the engine draws every page once,
//                                                 nothing is encoded or written)
//   bench_export make-scan <out.pdf> <known.txt> <pages>
//   bench_export accuracy <known.txt> <pdf>      (text through pdftotext, against the known text)
#include "engine/pdf_builder.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/batch_export.h"
#include "io/paper_error.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

using quor::BatchExport;
using quor::BatchFormat;

// A file that cannot be opened gives the same empty array as an empty file, so callers cannot tell
// the two apart.
QByteArray readAll(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines of body text (12 points) for the scanned pages, Chinese and English.
const char* const kLines[] = {
    "扫描件中的文字可以被搜索和复制。",
    "The quick brown fox jumps over the lazy dog.",
    "批量导出支持拆分、图片、文本和压缩。",
    "页面过大，请降低导出分辨率。",
    "Every copy is read back and verified before it is moved into place.",
    "程序从不覆盖已有文件，所有输出都是新文件。",
    "Pages are processed one at a time, so memory stays bounded.",
    "选中的页面会按顺序导出到新的文件夹。",
};

// Each page is typed in a throwaway builder, rendered to an image and only that image is inserted,
// so the text reaches the PDF as pixels. The lines are collected in drawing order as the known
// text that accuracy() later compares with.
int makeScan(const char* out, const char* known, int pages)
{
    QStringList written;
    QFile knownFile(QString::fromLocal8Bit(known));
    const auto document = quor::PDFDocument::create();
    for (int p = 0; p < pages; ++p) {
        quor::PDFBuilder builder;
        builder.addPage(QSizeF(595, 842));
        int k = 0;
        // Baselines run from 780 down to 104 in steps of 26; the next would be 78, below the
        // limit, so a page holds 27 lines.
        for (double y = 780; y > 80; y -= 26, ++k) {
            // The page number shifts the starting line, so page 0 begins with entry 0 and page 1
            // with entry 1; the remainder wraps around the table.
            const QString text = QString::fromUtf8(kLines[(k + p) % std::size(kLines)]);
            quor::TextLine line;
            line.text = text;
            line.origin = QPointF(60, y);
            line.size = 12;
            builder.page(0).add(line);
            written << text;
        }
        const auto typed = builder.document();
        // The scale is pixels per point, so a 595 x 842 page becomes about 2479 x 3508 pixels. The
        // 72.0 matters: integer division would give 4 instead of 4.17.
        QImage image = typed->pageAt(0)->render(300 / 72.0);
        // Qt stores resolution in dots per metre: 300 / 0.0254 rounds to 11811.
        image.setDotsPerMeterX(int(std::lround(300 / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(300 / 0.0254)));
        if (!document->insertPage(quor::PDFPage::fromImage(image), document->pageCount())) {
            return 1;
        }
    }
    const auto bytes = document->dataRepresentation();
    QFile file(QString::fromLocal8Bit(out));
    // The order of the tests matters: the bytes are checked before they are dereferenced, and the
    // known-text file is opened, and so truncated, only once the whole PDF is written.
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()
        || !knownFile.open(QIODevice::WriteOnly)) {
        return 1;
    }
    // No newline follows the last line, so splitting on newlines in accuracy() gives back exactly
    // these lines.
    knownFile.write(written.join(QLatin1Char('\n')).toUtf8());
    std::printf("%d scanned pages, %lld lines\n", pages, static_cast<long long>(written.size()));
    return 0;
}

// Levenshtein distance between two character sequences.
std::size_t distance(const QList<uint>& a, const QList<uint>& b)
{
    // One row replaces the full table: after round i, row[j] is the distance between the first i
    // characters of a and the first j of b. Memory grows with b, time with the product of both
    // lengths.
    std::vector<std::size_t> row(std::size_t(b.size()) + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // Keeps the previous round's value at j - 1, which the row is about to overwrite.
        std::size_t diagonal = row[0];
        row[0] = std::size_t(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[std::size_t(j)];
            // The cheapest of dropping a character of a, inserting one of b, or matching or
            // replacing. For "ab" against "b" the row goes from 0 1 to 1 1 to 2 1, giving distance
            // 1.
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1,
                                            diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// Compares by code point, so a character outside the basic plane counts once, and drops white
// space, so different line breaks or spacing add no errors. The form feed is what pdftotext puts
// between pages.
QList<uint> withoutSpaces(const QString& text)
{
    QList<uint> out;
    for (const uint c : text.toUcs4()) {
        if (!QChar::isSpace(char32_t(c)) && c != 0x0C) {
            out << c;
        }
    }
    return out;
}

int accuracy(const char* known, const char* pdf)
{
    const QStringList lines = QString::fromUtf8(readAll(known)).split(QLatin1Char('\n'));
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QString::fromLocal8Bit(pdf), QStringLiteral("-")});
    // -1 waits without a time limit, so the output is complete when it is read.
    process.waitForFinished(-1);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    int found = 0;
    for (const QString& line : lines) {
        // A line counts only if it appears unbroken, spaces included, which is stricter than the
        // character rate below.
        found += text.contains(line) ? 1 : 0;
    }
    const QList<uint> want = withoutSpaces(lines.join(QString()));
    const QList<uint> got = withoutSpaces(text);
    // The divisor is the known length: 5 edits against 100 known characters give 0.0500, and much
    // surplus text can push the rate above 1. An empty known text gives 0 rather than a division
    // by zero.
    const double errorRate = want.isEmpty() ? 0 : double(distance(want, got)) / double(want.size());
    std::printf("lines found %d/%lld, character error rate %.4f\n", found,
                static_cast<long long>(lines.size()), errorRate);
    return 0;
}

// The clock covers reading the file, opening it for the page count and the export itself. Failures
// print a message and return 1 without a time.
int exportPages(BatchFormat format, const char* pdf, const char* folder, int dpi)
{
    const auto start = std::chrono::steady_clock::now();
    const QByteArray data = readAll(pdf);
    const auto document = quor::PDFDocument::fromData(data);
    if (!document) {
        std::fprintf(stderr, "cannot read %s\n", pdf);
        return 1;
    }
    std::vector<int> indices(std::size_t(document->pageCount()));
    // Selects the whole document as zero-based page indices, in order.
    std::iota(indices.begin(), indices.end(), 0);
    try {
        // The export receives the raw bytes, not the document opened above, which serves here only
        // to count pages.
        BatchExport{format, indices, 1, dpi}.write(data, QString::fromLocal8Bit(folder));
    } catch (const quor::PaperError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu pages in %.3f s\n", indices.size(), seconds);
    return 0;
}

int render(const char* pdf, int dpi)
{
    const auto document = quor::PDFDocument::fromData(readAll(pdf));
    if (!document) {
        return 1;
    }
    int drawn = 0;
    for (int i = 0; i < document->pageCount(); ++i) {
        const auto page = document->pageAt(i);
        // A missing page or null image is left out of the count but does not stop the run, so a
        // total below the page count is the only sign of it.
        drawn += page && !page->render(dpi / 72.0).isNull() ? 1 : 0;
    }
    std::printf("%d pages drawn\n", drawn);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin on construction;
    // offscreen lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "png" && argc >= 4) {
        return exportPages(BatchFormat::png, argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 144);
    }
    if (mode == "split" && argc == 4) {
        return exportPages(BatchFormat::split, argv[2], argv[3], 144);
    }
    if (mode == "searchable" && argc == 4) {
        return exportPages(BatchFormat::searchable, argv[2], argv[3], 144);
    }
    if (mode == "render" && argc >= 3) {
        return render(argv[2], argc > 3 ? std::atoi(argv[3]) : 144);
    }
    if (mode == "make-scan" && argc == 5) {
        return makeScan(argv[2], argv[3], std::atoi(argv[4]));
    }
    if (mode == "accuracy" && argc == 4) {
        return accuracy(argv[2], argv[3]);
    }
    std::fprintf(stderr, "usage: see the header of export_bench.cpp\n");
    // An unknown mode or a wrong number of arguments ends here with 2, while a run that fails
    // returns 1.
    return 2;
}
