#include "workspace/example_search.h"

#include "engine/pdf_document.h"
#include "workspace/example_places_file.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <future>
#include <mutex>

namespace quor::ExampleSearch {

namespace {

struct Pending {
    std::mutex mutex;
    QString path;
    std::future<std::optional<ExamplePlaces>> places;
};

Pending& pending()
{
    static Pending state;
    return state;
}

std::optional<ExamplePlaces> search(const QString& path)
{
    // The places kept beside the sample when it was made, while they belong to this file.
    if (std::optional<ExamplePlaces> kept = ExamplePlacesFile::read(path))
        return kept;
    try {
        if (std::shared_ptr<PDFDocument> document = PDFDocument::fromFile(path))
            return Workspace::findExamples(*document, path.endsWith(QStringLiteral("/Report.pdf")));
    } catch (const std::exception&) {
        // The session reads the file itself and reports why it cannot.
    }
    return std::nullopt;
}

}  // namespace

void start(const QString& path)
{
    Pending& state = pending();
    std::lock_guard lock(state.mutex);
    if (state.places.valid())
        return;
    state.path = WorkspaceResources::standardPath(path);
    state.places = std::async(std::launch::async, search, state.path);
}

std::optional<ExamplePlaces> take(const QString& path)
{
    Pending& state = pending();
    std::lock_guard lock(state.mutex);
    if (!state.places.valid() || state.path != WorkspaceResources::standardPath(path))
        return std::nullopt;
    return state.places.get();
}

}  // namespace quor::ExampleSearch
