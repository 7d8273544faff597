/*
 * Turns example places into JSON and back, bound to one exact sample by a digest of its bytes.
 * read() derives the file name with pathFor(), compares the stored digest with one computed from
 * the sample on disk and then parses line by line; toJson() writes the same keys but leaves saving
 * to its caller. Parsing is all or nothing: a single malformed line discards the whole result, so
 * no partial places come back.
 */
#include "workspace/example_places_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quor::ExamplePlacesFile {

namespace {

const QString kDigest = QStringLiteral("sample-sha256");
const QString kExamples = QStringLiteral("examples");

QString digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

std::optional<ExampleLine> lineFrom(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    ExampleLine line;
    // Page 0 and offset 0 are valid, so a missing or non-numeric value reads as -1 and the range
    // check below rejects the line. A missing text is accepted as an empty string.
    line.page = o.value(QStringLiteral("page")).toInt(-1);
    line.text = o.value(QStringLiteral("text")).toString();
    line.start = o.value(QStringLiteral("start")).toInt(-1);
    line.length = o.value(QStringLiteral("length")).toInt(-1);
    if (line.page < 0 || line.start < 0 || line.length < 0 || !o.value(QStringLiteral("boxes")).isArray())
        return std::nullopt;
    for (const QJsonValue& box : o.value(QStringLiteral("boxes")).toArray()) {
        // A box that is not an array reads as an empty one and fails the size check.
        const QJsonArray r = box.toArray();
        if (r.size() != 4)
            return std::nullopt;
        line.boxes.emplace_back(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble());
    }
    return line;
}

}  // namespace

QString pathFor(const QString& sample)
{
    // The match is case-sensitive: "A.PDF" keeps its ending and gives "A.PDF.examples.json".
    const QString base = sample.endsWith(QStringLiteral(".pdf")) ? sample.chopped(4) : sample;
    return base + QStringLiteral(".examples.json");
}

std::optional<ExamplePlaces> read(const QString& sample)
{
    QFile placesFile(pathFor(sample));
    QFile sampleFile(sample);
    if (!placesFile.open(QIODevice::ReadOnly) || !sampleFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Malformed JSON yields an empty object, whose missing digest cannot equal 64 hex digits, so
    // bad syntax ends at the same check as a stale file.
    const QJsonObject root = QJsonDocument::fromJson(placesFile.readAll()).object();
    if (root.value(kDigest).toString() != digestOf(sampleFile.readAll()))
        return std::nullopt;
    if (!root.value(kExamples).isArray())
        return std::nullopt;
    const QJsonArray examples = root.value(kExamples).toArray();
    ExamplePlaces places;
    for (const QJsonValue& example : examples) {
        if (!example.isArray())
            return std::nullopt;
        // Added before its lines are read, so an example with no match keeps its empty slot and
        // later ones keep their index.
        std::vector<ExampleLine>& lines = places.emplace_back();
        for (const QJsonValue& value : example.toArray()) {
            std::optional<ExampleLine> line = lineFrom(value);
            if (!line)
                return std::nullopt;
            lines.push_back(std::move(*line));
        }
    }
    return places;
}

QByteArray toJson(const ExamplePlaces& places, const QByteArray& sampleBytes)
{
    QJsonArray examples;
    for (const std::vector<ExampleLine>& lines : places) {
        QJsonArray example;
        for (const ExampleLine& line : lines) {
            QJsonArray boxes;
            for (const QRectF& r : line.boxes)
                boxes.append(QJsonArray{r.x(), r.y(), r.width(), r.height()});
            example.append(QJsonObject{{QStringLiteral("page"), line.page},
                                       {QStringLiteral("text"), line.text},
                                       {QStringLiteral("boxes"), boxes},
                                       {QStringLiteral("start"), line.start},
                                       {QStringLiteral("length"), line.length}});
        }
        examples.append(example);
    }
    const QJsonObject root{{kDigest, digestOf(sampleBytes)}, {kExamples, examples}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace quor::ExamplePlacesFile
