// fieldguide: writes the sample document Resources/FieldGuide.pdf from its source text, and
// beside it the places of its example sentences (FieldGuide.examples.json), which the window
// reads instead of searching the sample's text as it starts.
//   fieldguide <source.txt> <output.pdf>
//   fieldguide --places <sample.pdf>     (the places file alone, for a sample as it is)
// The output is reproducible: the same source gives the same bytes.
#include "guide_layout.h"
#include "guide_source.h"

#include "engine/pdf_document.h"
#include "workspace/example_places_file.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// The places of the example sentences in the sample of these bytes, written beside it.
void writePlaces(const QString& sample, const QByteArray& bytes)
{
    const std::shared_ptr<quor::PDFDocument> document = quor::PDFDocument::fromData(bytes);
    if (!document)
        throw std::runtime_error("the sample could not be read");
    const quor::ExamplePlaces places = quor::Workspace::findExamples(*document, false);
    writeFile(quor::ExamplePlacesFile::pathFor(sample), quor::ExamplePlacesFile::toJson(places, bytes));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source.txt> <output.pdf> | --places <sample.pdf>\n", argv[0]);
        return 2;
    }
    try {
        if (QByteArray(argv[1]) == "--places") {
            const QString sample = QString::fromLocal8Bit(argv[2]);
            QFile in(sample);
            if (!in.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read " + sample.toStdString());
            writePlaces(sample, in.readAll());
            return 0;
        }
        const fieldguide::Guide guide = fieldguide::readGuide(QString::fromLocal8Bit(argv[1]));
        const std::optional<QByteArray> bytes = fieldguide::layoutGuide(guide).data();
        if (!bytes)
            throw std::runtime_error("the PDF could not be written");
        const QString output = QString::fromLocal8Bit(argv[2]);
        writeFile(output, *bytes);
        writePlaces(output, *bytes);
        std::printf("%s: %d pages, %lld bytes\n", argv[2], int(guide.pages.size()), static_cast<long long>(bytes->size()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fieldguide: %s\n", e.what());
        return 1;
    }
    return 0;
}
