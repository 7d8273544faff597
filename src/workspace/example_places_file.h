// ExamplePlacesFile: the places of the sample's example sentences kept in a file beside the
// sample ("FieldGuide.pdf" -> "FieldGuide.examples.json"), written when the sample is made,
// so that starting on the sample reads a few hundred bytes instead of searching the sample's
// text (loading its fonts and extracting every page: a fifth of the time to the first window).
//
// The file names the SHA-256 of the sample it was made from. read() gives nothing when that is
// not the sample's digest (a sample changed without its places) or when the file is missing or
// malformed; the caller then searches.
// Format: {"sample-sha256": hex, "examples": [[{"page", "text", "boxes": [[x, y, w, h]...],
// "start", "length"}...]...]}, one list of lines per example of the set, in the set's order.
// Coordinates: page space. Threading: any thread. Nothing throws.
#pragma once

#include "workspace/example_places.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quor::ExamplePlacesFile {

// The places file that belongs to the sample at path.
QString pathFor(const QString& sample);
// The places kept for the sample at path, when its file is there and was made from exactly
// the sample's bytes.
std::optional<ExamplePlaces> read(const QString& sample);
// The file's content for places found in the sample of these bytes.
QByteArray toJson(const ExamplePlaces& places, const QByteArray& sampleBytes);

}  // namespace quor::ExamplePlacesFile
