// Full-text search benchmark: a generated text document of many pages (1000 by default) is
// searched for a common word with FindSession on the event loop, and compared with the time
// `mutool draw -F txt` takes to extract the text of the same file. Also reports the longest
// single event-loop step while the search runs (a zero-interval heartbeat timer measures the
// gaps between turns). Wall-clock and CPU times are both printed; the targets are judged on
// CPU time, which a busy shared machine does not inflate. Usage: bench_search [pages]
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "search/find_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <random>

#include <sys/resource.h>
#include <time.h>
#include <vector>

using namespace quor;

namespace {

// CPU time of this thread, of the whole process, and of finished child processes, in seconds.
// The machine may be shared, so CPU times are compared as well as wall-clock times.
double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double processCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double childrenCpu()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& v) { return double(v.tv_sec) + double(v.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

// Pages of ordinary prose in Helvetica (a standard font, not embedded): 46 lines of words
// drawn from a small vocabulary in which "the" is the most common word. Written directly as
// PDF objects so that making a thousand pages takes no time.
QByteArray generateDocument(int pages)
{
    static const char* const words[] = {
        "the", "the", "the", "harbour", "tide", "of", "and", "season", "log", "record", "wind",
        "north", "coast", "light", "keeper", "boat", "stone", "water", "line", "morning",
        "evening", "gull", "rock", "shore", "map", "survey", "depth", "chart", "sand", "in"};
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);

    QByteArray pdf("%PDF-1.4\n");
    std::vector<qsizetype> offsets;  // of objects 1, 2, ...
    auto object = [&](const QByteArray& body) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    // 1: catalog, 2: page tree, 3: font; then a page and its content per page.
    QByteArray kids;
    for (int p = 0; p < pages; ++p)
        kids += QByteArray::number(4 + 2 * p) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Count " + QByteArray::number(pages) + " /Kids [" + kids + "] >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int p = 0; p < pages; ++p) {
        QByteArray content("BT /F1 10 Tf 16.5 TL 40 800 Td\n");
        for (int line = 0; line < 46; ++line) {
            QByteArray text;
            while (text.size() < 88) {
                if (!text.isEmpty())
                    text += ' ';
                text += words[pick(random)];
            }
            content += "(" + text + ") Tj T*\n";
        }
        content += "ET";
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 "
               "0 R >> >> /Contents " + QByteArray::number(5 + 2 * p) + " 0 R >>");
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
               "\nendstream");
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(qsizetype(offsets.size()) + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets.size()) + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

Timing mutoolTiming(const QString& path)
{
    Timing best{1e9, 1e9};
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = childrenCpu();
        const int code = QProcess::execute(QStringLiteral("mutool"),
                                           {"draw", "-q", "-F", "txt", "-o", "/dev/null", path});
        const Timing t{double(clock.nsecsElapsed()) / 1e9, childrenCpu() - cpuBefore};
        if (code != 0) {
            std::fprintf(stderr, "mutool failed (%d)\n", code);
            return {-1, -1};
        }
        best.wall = std::min(best.wall, t.wall);
        best.cpu = std::min(best.cpu, t.cpu);
    }
    return best;
}

struct SearchRun {
    Timing time;                   // from the end of the typing pause to the last page
    std::vector<double> stepWall;  // each event-loop turn while scanning
    std::vector<double> stepCpu;
    size_t hits = 0;
};

SearchRun searchOnce(const QByteArray& data, const QString& word)
{
    auto document = PDFDocument::fromData(data);  // fresh: no page text cached yet
    FindSession find;
    SearchRun run;
    QElapsedTimer turn;
    double turnCpu = 0;
    bool scanning = false;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (!scanning && find.scannedPageCount() > 0)
            scanning = true;  // the first page was scanned in the turn before this one
        const double cpu = threadCpu();
        if (scanning) {
            run.stepWall.push_back(double(turn.nsecsElapsed()) / 1e9);
            run.stepCpu.push_back(cpu - turnCpu);
        }
        turn.restart();
        turnCpu = cpu;
    });
    QElapsedTimer start;
    find.search(word, document);
    start.start();
    const double cpuStart = processCpu();
    turn.start();
    turnCpu = threadCpu();
    heartbeat.start();
    while (find.searching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double pause = FindSession::waitMilliseconds / 1000.0;
    run.time.wall = double(start.nsecsElapsed()) / 1e9 - pause;
    run.time.cpu = processCpu() - cpuStart;
    run.hits = find.hits().size();
    return run;
}

// Only the page texts, on a fresh document: the part of a search the engine does.
Timing textTiming(const QByteArray& data)
{
    auto document = PDFDocument::fromData(data);
    QElapsedTimer clock;
    clock.start();
    const double cpu = processCpu();
    qsizetype units = 0;
    for (int i = 0; i < document->pageCount(); ++i)
        units += document->pageAt(i)->string().size();
    const Timing t{double(clock.nsecsElapsed()) / 1e9, processCpu() - cpu};
    return units > 0 ? t : Timing{-1, -1};
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const QString word = QStringLiteral("the");

    QElapsedTimer clock;
    clock.start();
    const QByteArray data = generateDocument(pages);
    if (data.isEmpty()) {
        std::fprintf(stderr, "could not generate the document\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    file.close();
    std::printf("document: %d pages, %.1f MB, generated in %.2f s\n", pages, data.size() / 1e6,
                clock.nsecsElapsed() / 1e9);

    const Timing mutool = mutoolTiming(path);
    const Timing text = textTiming(data);
    SearchRun best;
    best.time.cpu = 1e9;
    for (int run = 0; run < 3; ++run) {
        SearchRun r = searchOnce(data, word);
        if (r.time.cpu < best.time.cpu)
            best = std::move(r);
    }
    const double ratio = mutool.cpu > 0 ? best.time.cpu / mutool.cpu : 0;
    const double longestCpu = percentile(best.stepCpu, 1.0);
    std::printf("                          wall       cpu\n");
    std::printf("mutool draw -F txt:      %7.3f s  %7.3f s\n", mutool.wall, mutool.cpu);
    std::printf("page texts only:         %7.3f s  %7.3f s\n", text.wall, text.cpu);
    std::printf("search \"%s\":            %7.3f s  %7.3f s  (%zu hits, %.2f ms cpu per page)\n",
                qPrintable(word), best.time.wall, best.time.cpu, best.hits,
                best.time.cpu * 1000 / pages);
    std::printf("ratio to mutool (cpu):   %.2f (target <= 1.5): %s\n", ratio,
                ratio <= 1.5 ? "met" : "NOT met");
    std::printf("event-loop steps:        median %.2f ms, 99%% %.2f ms, longest %.2f ms wall; "
                "longest %.2f ms cpu\n",
                percentile(best.stepWall, 0.5) * 1000, percentile(best.stepWall, 0.99) * 1000,
                percentile(best.stepWall, 1.0) * 1000, longestCpu * 1000);
    std::printf("longest step (cpu):      %.2f ms (target < 16): %s\n", longestCpu * 1000,
                longestCpu < 0.016 ? "met" : "NOT met");
    return 0;
}
