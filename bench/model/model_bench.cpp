// Document model benchmark: a generated document of many pages (2000 by default) with ten
// annotations on every page. Compares one annotation edit with its refresh (only the edited
// page's marks) against rebuilding every mark, and the time to read the file and build a
// session against `mutool info` on the same file. Usage: bench_model [pages]
#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/document_io.h"
#include "model/document_session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace quor {

// Reaches the session's private full rebuild of the marks.
struct DocumentSessionProbe {
    static void rebuildMarks(DocumentSession& session) { session.rebuildMarks(); }
};

}  // namespace quor

using namespace quor;

namespace {

constexpr int kAnnotationsPerPage = 10;

std::optional<QByteArray> generateDocument(int pages)
{
    const AnnotationKind kinds[] = {AnnotationKind::Highlight, AnnotationKind::Text,
                                    AnnotationKind::Square, AnnotationKind::Underline,
                                    AnnotationKind::Ink};
    std::shared_ptr<PDFDocument> document = PDFDocument::create();
    for (int p = 0; p < pages; ++p) {
        std::shared_ptr<PDFPage> page = PDFPage::blank();
        document->insertPage(page, p);
        for (int a = 0; a < kAnnotationsPerPage; ++a) {
            const AnnotationKind kind = kinds[a % std::size(kinds)];
            const QRectF bounds(60 + 30 * (a % 3), 760 - 70 * a, 120, 24);
            std::shared_ptr<PDFAnnotation> annotation = PDFAnnotation::create(bounds, kind);
            annotation->setContents(QString("Annotation %1 on page %2").arg(a).arg(p + 1));
            if (kind == AnnotationKind::Ink)
                annotation->addInkPath({{0, 0}, {60, 20}, {120, 4}});
            page->addAnnotation(annotation);
        }
    }
    return document->dataRepresentation();
}

// The median of runs of an action, in milliseconds.
double medianMs(int runs, const std::function<void()>& action)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        action();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;

    QTemporaryDir dir;
    const QString path = dir.filePath("annotated.pdf");
    {
        QElapsedTimer timer;
        timer.start();
        const std::optional<QByteArray> bytes = generateDocument(pages);
        QFile file(path);
        if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
            std::fprintf(stderr, "could not generate the document\n");
            return 1;
        }
        std::printf("generated %d pages, %d annotations each (%.1f MB) in %.0f ms\n", pages,
                    kAnnotationsPerPage, bytes->size() / 1e6, timer.nsecsElapsed() / 1e6);
    }

    std::unique_ptr<DocumentSession> session;
    const double construct = medianMs(3, [&] {
        session = std::make_unique<DocumentSession>(DocumentIO::read(path), path);
    });
    const double mutool = medianMs(3, [&] {
        QProcess process;
        process.start("mutool", {"info", path});
        process.waitForFinished(-1);
    });
    std::printf("read + session construction: %.1f ms; mutool info: %.1f ms; ratio %.2f\n",
                construct, mutool, construct / mutool);
    std::printf("marks: %zu\n", session->marks().size());

    const double rebuild =
        medianMs(9, [&] { DocumentSessionProbe::rebuildMarks(*session); });

    // Edits in the middle of the document, each with its refresh; undo puts things back.
    const int middle = pages / 2;
    const Mark target = [&] {
        for (const Mark& mark : session->marks()) {
            if (mark.pageNumber == middle + 1 && mark.type() == "Text")
                return mark;
        }
        return session->marks().front();
    }();
    int round = 0;
    const double retype = medianMs(41, [&] {
        session->updateText(target, QString("Edited %1").arg(++round));
    });
    const double add = medianMs(41, [&] {
        session->add({PDFAnnotation::create(QRectF(300, 300, 20, 20), AnnotationKind::Text)},
                     session->pages()[middle]->pdf());
    });
    const double undo = medianMs(41, [&] { session->undo(); });

    std::printf("full mark rebuild: %.3f ms\n", rebuild);
    std::printf("change a note's text: %.3f ms (%.0fx faster than a rebuild)\n", retype,
                rebuild / retype);
    std::printf("add a note: %.3f ms (%.0fx faster)\n", add, rebuild / add);
    std::printf("undo an edit: %.3f ms (%.0fx faster)\n", undo, rebuild / undo);
    return 0;
}
