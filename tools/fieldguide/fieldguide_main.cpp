// fieldguide: writes the sample document Resources/FieldGuide.pdf from its source text.
//   fieldguide <source.txt> <output.pdf>
// The output is reproducible: the same source gives the same bytes.
#include "guide_layout.h"
#include "guide_source.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source.txt> <output.pdf>\n", argv[0]);
        return 2;
    }
    try {
        const fieldguide::Guide guide = fieldguide::readGuide(QString::fromLocal8Bit(argv[1]));
        const std::optional<QByteArray> bytes = fieldguide::layoutGuide(guide).data();
        if (!bytes)
            throw std::runtime_error("the PDF could not be written");
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*bytes) != bytes->size())
            throw std::runtime_error("cannot write " + std::string(argv[2]));
        std::printf("%s: %d pages, %lld bytes\n", argv[2], int(guide.pages.size()), static_cast<long long>(bytes->size()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fieldguide: %s\n", e.what());
        return 1;
    }
    return 0;
}
