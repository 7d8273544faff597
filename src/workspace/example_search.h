// ExampleSearch: finds where the sample's example sentences lie while the window is still being
// made. Reading the sample's text takes a fifth of the time to the first window; on a thread of
// its own, with its own copy of the document (engine documents belong to their thread), it runs
// while the application object and the menu bar are built, and the sample's session only puts
// the marks where it found them. A search that was not started, or not for that file, leaves
// the session to search itself, so the result is the same either way. When the places were
// kept beside the sample as it was made (ExamplePlacesFile) and belong to it, the thread only
// reads them.
// Threading: start and take on one thread (the UI thread); the search runs on its own.
// Nothing throws.
#pragma once

#include "workspace/example_places.h"

#include <QString>

#include <optional>

namespace quor::ExampleSearch {

// Starts reading the sample at path on a thread of its own (one search at a time; a search
// already started is kept). It looks for the report's examples when the file is the report
// ("Report.pdf"), else for the field guide's; it asks nothing of the application object, so it
// may start before there is one.
void start(const QString& path);
// The places found in the file at path, waiting for the search if it still runs; nullopt when
// no search of that file was started or the file could not be read. The result is handed out
// once.
std::optional<ExamplePlaces> take(const QString& path);

}  // namespace quor::ExampleSearch
