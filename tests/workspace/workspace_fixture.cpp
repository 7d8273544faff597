/*
 * Generates text PDFs on disk and hands them to tests as loaded workspaces. makePdf resolves a
 * name inside the temporary folder and has writePdf produce the file; open then reads it back and
 * ties the workspace to the fixture's scripted desktop. The resources folder is set through a
 * static call, so it outlives a single test and is set both before and after.
 */
#include "workspace_fixture.h"

#include "engine/pdf_builder.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/document_io.h"
#include "io/file_manager.h"
#include "workspace/workspace_resources.h"

namespace quor::testing {

double lineBaseline(double pageHeight, int line)
{
    return pageHeight - 80 - 30 * line;
}

void writePdf(const QString& path, const std::vector<PageSpec>& pages)
{
    PDFBuilder builder;
    for (const PageSpec& page : pages) {
        const int index = builder.addPage(page.size);
        for (int i = 0; i < page.lines.size(); ++i) {
            TextLine line;
            line.text = page.lines[i];
            line.origin = QPointF(60, lineBaseline(page.size.height(), i));
            line.size = 14;
            builder.page(index).add(line);
        }
    }
    std::optional<QByteArray> data = builder.data();
    // A fatal assertion returns from this helper alone; makePdf still hands back the path
    // afterwards.
    ASSERT_TRUE(data.has_value()) << path.toStdString();
    bool rotated = false;
    for (const PageSpec& page : pages)
        rotated = rotated || page.rotation != 0;
    // Rotation needs a second pass: the finished bytes are reopened, turned page by page and
    // serialised again.
    if (rotated) {
        std::shared_ptr<PDFDocument> document = PDFDocument::fromData(*data);
        ASSERT_TRUE(document);
        for (int i = 0; i < int(pages.size()); ++i)
            document->pageAt(i)->setRotation(pages[size_t(i)].rotation);
        data = document->dataRepresentation();
        ASSERT_TRUE(data.has_value());
    }
    FileManager::writeNewFile(path, *data);
}

std::vector<PageSpec> plainPages(int n)
{
    std::vector<PageSpec> pages;
    for (int i = 1; i <= n; ++i)
        pages.push_back({QSizeF(612, 792), {QStringLiteral("第 %1 页").arg(i),
                                            QStringLiteral("潮水每天大约涨落两次。")}});
    return pages;
}

void WorkspaceTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    WorkspaceResources::setDirectory(QStringLiteral(QUOR_RESOURCES_DIR));
}

void WorkspaceTest::TearDown()
{
    // Undoes a test that pointed the folder elsewhere.
    WorkspaceResources::setDirectory(QStringLiteral(QUOR_RESOURCES_DIR));
}

QString WorkspaceTest::path(const QString& name) const
{
    return dir.filePath(name);
}

QString WorkspaceTest::makePdf(const QString& name, const std::vector<PageSpec>& pages)
{
    const QString file = path(name);
    writePdf(file, pages);
    return file;
}

std::unique_ptr<Workspace> WorkspaceTest::open(const QString& file)
{
    return std::make_unique<Workspace>(desktop, Workspace::read(file), file);
}

}  // namespace quor::testing
