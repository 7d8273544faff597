// ExamplePlaces: where the sample's example sentences lie in a document, as plain values that
// may cross threads: for each example of the set (in the table's order) the lines of its first
// match, each with its page index, text, boxes and character range; no lines when the sentence
// was not found. Workspace::findExamples makes them, Workspace::addExamples puts the marks there.
// Coordinates: page space. Nothing throws.
#pragma once

#include <QRectF>
#include <QString>

#include <vector>

namespace quor {

struct ExampleLine {
    int page = -1;  // index of the line's page in the document
    QString text;
    std::vector<QRectF> boxes;
    int start = 0;
    int length = 0;
    bool operator==(const ExampleLine&) const = default;
};

using ExamplePlaces = std::vector<std::vector<ExampleLine>>;

}  // namespace quor
