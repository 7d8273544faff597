// Full-text search benchmark: a generated text document of many pages (1000 by default) is
// searched for a common word with FindSession on the event loop, and compared with the time
// `mutool draw -F txt` takes to extract the text of the same file. Also reports the longest
// single event-loop step while the search runs (a zero-interval heartbeat timer measures the
// gaps between turns). Usage: bench_search [pages]
#include "engine/pdf_builder.h"
#include "engine/pdf_document.h"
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

using namespace quor;

namespace {

// Pages of ordinary prose: 46 lines of words (in the default written font) drawn from a small vocabulary in which "the" is
// the most common word.
QByteArray generateDocument(int pages)
{
    static const char* const words[] = {
        "the", "the", "the", "harbour", "tide", "of", "and", "season", "log", "record", "wind",
        "north", "coast", "light", "keeper", "boat", "stone", "water", "line", "morning",
        "evening", "gull", "rock", "shore", "map", "survey", "depth", "chart", "sand", "in"};
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    PDFBuilder builder;
    for (int p = 0; p < pages; ++p) {
        const int index = builder.addPage(QSizeF(595, 842));
        double y = 800;
        for (int line = 0; line < 46; ++line) {
            QString text;
            while (text.size() < 88) {
                if (!text.isEmpty())
                    text += u' ';
                text += QLatin1String(words[pick(random)]);
            }
            TextLine t;
            t.text = text;
            t.origin = QPointF(40, y);
            t.size = 10;
            builder.page(index).add(t);
            y -= 16.5;
        }
    }
    return builder.data().value_or(QByteArray());
}

double mutoolSeconds(const QString& path)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        const int code = QProcess::execute(QStringLiteral("mutool"),
                                           {"draw", "-q", "-F", "txt", "-o", "/dev/null", path});
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (code != 0) {
            std::fprintf(stderr, "mutool failed (%d)\n", code);
            return -1;
        }
        best = std::min(best, seconds);
    }
    return best;
}

struct SearchRun {
    double seconds = 0;      // from the end of the typing pause to the last page
    double longestStep = 0;  // longest gap between two event-loop turns while scanning
    size_t hits = 0;
};

SearchRun searchOnce(const QByteArray& data, const QString& word)
{
    auto document = PDFDocument::fromData(data);  // fresh: no page text cached yet
    FindSession find;
    QElapsedTimer clock;
    QElapsedTimer turn;
    double longest = 0;
    bool scanning = false;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (!scanning && find.scannedPageCount() > 0) {
            scanning = true;  // the first page was scanned in the turn before this one
        }
        if (scanning)
            longest = std::max(longest, double(turn.nsecsElapsed()) / 1e9);
        turn.restart();
    });
    QElapsedTimer start;
    find.search(word, document);
    start.start();
    turn.start();
    heartbeat.start();
    while (find.searching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    SearchRun run;
    run.seconds = double(start.nsecsElapsed()) / 1e9 - FindSession::waitMilliseconds / 1000.0;
    run.longestStep = longest;
    run.hits = find.hits().size();
    return run;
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

    const double mutool = mutoolSeconds(path);
    SearchRun best;
    best.seconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        const SearchRun r = searchOnce(data, word);
        if (r.seconds < best.seconds)
            best = r;
    }
    const double ratio = mutool > 0 ? best.seconds / mutool : 0;
    std::printf("mutool draw -F txt:      %.3f s\n", mutool);
    std::printf("search \"%s\":            %.3f s, %zu hits (%.2f ms per page)\n",
                qPrintable(word), best.seconds, best.hits, best.seconds * 1000 / pages);
    std::printf("ratio to mutool:         %.2f (target <= 1.5): %s\n", ratio,
                ratio <= 1.5 ? "met" : "NOT met");
    std::printf("longest event-loop step: %.2f ms (target < 16): %s\n", best.longestStep * 1000,
                best.longestStep < 0.016 ? "met" : "NOT met");
    return 0;
}
