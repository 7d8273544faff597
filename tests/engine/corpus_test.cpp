// The engine on every file of the public corpus: page counts, encryption, outlines and
// annotations as the files hold them.
#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_outline.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"
#include "support/engine_images.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

namespace quor {
namespace {

// One row of the corpus listing: a path relative to the corpus folder and what the listing says of
// that file. The annotations map goes from type name to count, the same shape the test below
// counts into, so the two compare as whole maps.
struct CorpusEntry {
    QString path;
    int pages = 0;
    bool encrypted = false;
    std::map<QString, int> annotations;
};

// Reads files.json into one entry for each item of its "data" array, in the listing's order. A
// listing that cannot be opened or parsed gives an empty vector, not a crash, because every JSON
// step falls back to an empty value.
std::vector<CorpusEntry> corpusEntries()
{
    QFile file(test::corpusPath("files.json"));
    // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a function
    // that returns a vector.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray data = QJsonDocument::fromJson(file.readAll()).object().value("data").toArray();
    std::vector<CorpusEntry> entries;
    for (const QJsonValue& value : data) {
        const QJsonObject item = value.toObject();
        // A key missing from the item becomes an empty path, 0 pages or not encrypted.
        CorpusEntry entry{item.value("path").toString(), item.value("pages").toInt(),
                          item.value("encrypted").toBool(), {}};
        const QJsonObject annotations = item.value("annotations").toObject();
        for (auto it = annotations.begin(); it != annotations.end(); ++it)
            entry.annotations[it.key()] = it.value().toInt();
        entries.push_back(entry);
    }
    return entries;
}

// The listing counts pages as the file claims them. One file is damaged beyond that claim:
// its page tree and the end of the file are zeroed out, leaving three of the four page
// dictionaries its linearisation header announces; the engine rebuilds the tree from them.
int expectedPages(const CorpusEntry& entry)
{
    if (entry.path == "017-unreadable-meta-data/unreadablemetadata.pdf")
        return 3;
    return entry.pages;
}

TEST(Corpus, EveryFileOpensWithItsPageCountEncryptionAndAnnotationTypes)
{
    const auto entries = corpusEntries();
    // Without this an empty listing would pass, as the loop would have nothing to check.
    ASSERT_GE(entries.size(), 30u);
    size_t checked = 0;
    for (const CorpusEntry& entry : entries) {
        SCOPED_TRACE(entry.path.toStdString());
        if (!QFile::exists(test::corpusPath(entry.path)))
            continue;  // listed, but not shipped in this copy of the corpus
        // Counted before the encrypted files are left below, so they count as checked too.
        ++checked;
        auto document = test::openCorpus(entry.path);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->isEncrypted(), entry.encrypted);
        EXPECT_EQ(document->pageCount(), expectedPages(entry));
        if (entry.encrypted)
            continue;
        // Counts by type over all pages. A type gets its key when first met, so the maps are equal
        // only if both name the same types with the same counts; a type listed with 0 would not
        // match one that is never found.
        std::map<QString, int> found;
        for (int i = 0; i < document->pageCount(); ++i) {
            auto page = document->pageAt(i);
            ASSERT_NE(page, nullptr);
            for (const auto& annotation : page->annotations())
                ++found[annotation->type()];
        }
        // Pop-ups belong to their parent annotation and are not counted in the listing.
        found.erase(QStringLiteral("Popup"));
        EXPECT_EQ(found, entry.annotations);
    }
    // At most two listed files may be absent. The unsigned subtraction cannot wrap, since at least
    // 30 entries were asserted above.
    EXPECT_GE(checked, entries.size() - 2);
}

TEST(Corpus, FirstPagesDrawSomething)
{
    for (const CorpusEntry& entry : corpusEntries()) {
        if (entry.encrypted || !QFile::exists(test::corpusPath(entry.path)))
            continue;
        SCOPED_TRACE(entry.path.toStdString());
        auto document = test::openCorpus(entry.path);
        ASSERT_NE(document, nullptr);
        // Half scale keeps the images small: a page of 612 x 792 points gives 306 x 396 pixels.
        const QImage image = document->pageAt(0)->render(0.5);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(test::inkPixels(image), 0);  // some pages are tiny images or one short line
        // baseName() drops the folder and the suffix, so pdflatex-outline.pdf is saved as
        // "corpus-pdflatex-outline".
        test::saveForViewing(image, "corpus-" + QFileInfo(entry.path).baseName());
    }
}

// Empty data, data of another kind and a missing file all end in a null document, which is how
// callers learn that opening failed.
TEST(Corpus, NoBytesAndNonPdfBytesGiveNoDocument)
{
    EXPECT_EQ(PDFDocument::fromData(QByteArray()), nullptr);
    EXPECT_EQ(PDFDocument::fromData(QByteArray("hello, this is not a PDF file at all")), nullptr);
    EXPECT_EQ(PDFDocument::fromFile(test::corpusPath("no-such-file.pdf")), nullptr);
}

TEST(Corpus, AnnotationsFileListsItsNoteHighlightAndInkWithTheirProperties)
{
    auto document = test::openCorpus("024-annotations/annotated_pdf.pdf");
    ASSERT_NE(document, nullptr);
    auto page = document->pageAt(0);
    ASSERT_NE(page, nullptr);
    const auto annotations = page->annotations();
    // Holds one annotation for each type; if a type occurs twice, the later one stays.
    std::map<QString, std::shared_ptr<PDFAnnotation>> byType;
    for (const auto& annotation : annotations)
        byType[annotation->type()] = annotation;
    // Has to come before the lookups below: operator[] on a missing type would insert a null
    // pointer, and the call through it would crash.
    ASSERT_TRUE(byType.count("Text") && byType.count("Highlight") && byType.count("Ink"));

    // The file keeps its annotations as direct dictionaries; they still keep their identity.
    EXPECT_EQ(page->annotations(), annotations);
    for (const auto& annotation : annotations) {
        EXPECT_EQ(annotation->page(), page);
        EXPECT_GT(annotation->bounds().width(), 0);
        EXPECT_TRUE(annotation->shouldPrint());
    }
    EXPECT_EQ(byType["Text"]->contents(), QString("This is a text annotation."));
    EXPECT_EQ(byType["Highlight"]->contents(), QString("Highlight comment"));
    EXPECT_EQ(byType["Highlight"]->color(), QColor(255, 255, 0));
    EXPECT_EQ(byType["Ink"]->userName(), QString("Lucas"));
    EXPECT_EQ(byType["Ink"]->inkPaths().size(), 1u);
    EXPECT_EQ(byType["Ink"]->inkPaths()[0].size(), 5u);
    // An annotation without a user name gives no value, which is not the same as an empty name.
    EXPECT_FALSE(byType["Text"]->userName().has_value());
}

// One outline item after flattening. Page is -1 when the item leads to no page, and depth is 0 for
// the children of the root.
struct OutlineEntry {
    QString label;
    int page;
    int depth;
};

// Appends the items below node to out, each parent before its children; node itself is not added,
// so the root needs no label. It returns void because ASSERT needs that, and a failed ASSERT ends
// only the current call, not the callers up the recursion.
void flatten(const std::shared_ptr<PDFDocument>& document, const std::shared_ptr<PDFOutline>& node,
             int depth, std::vector<OutlineEntry>& out)
{
    for (int i = 0; i < node->numberOfChildren(); ++i) {
        auto child = node->childAt(i);
        ASSERT_NE(child, nullptr);
        // An item can name its target directly or through an action; the action is asked only when
        // there is no direct destination.
        auto page = child->destinationPage();
        if (!page)
            page = child->actionPage();
        out.push_back({child->label().value_or("<none>"), page ? document->indexForPage(*page) : -1, depth});
        flatten(document, child, depth + 1, out);
    }
}

TEST(Corpus, OutlinesGiveLabelsAndTargetPages)
{
    for (const char* path : {"006-pdflatex-outline/pdflatex-outline.pdf",
                             "014-outlines/mistitled_outlines_example.pdf"}) {
        SCOPED_TRACE(path);
        auto document = test::openCorpus(path);
        ASSERT_NE(document, nullptr);
        auto root = document->outlineRoot();
        ASSERT_NE(root, nullptr);
        // Indices just outside the range, -1 and the number of children, give null.
        EXPECT_EQ(root->childAt(-1), nullptr);
        EXPECT_EQ(root->childAt(root->numberOfChildren()), nullptr);
        std::vector<OutlineEntry> entries;
        flatten(document, root, 0, entries);
        ASSERT_GE(entries.size(), 3u);
        for (const auto& e : entries) {
            EXPECT_NE(e.label, "<none>");
            EXPECT_GE(e.page, 0);
            EXPECT_LT(e.page, document->pageCount());
        }
    }
}

TEST(Corpus, RemovingTheOutlineLeavesNone)
{
    auto document = test::openCorpus("006-pdflatex-outline/pdflatex-outline.pdf");
    ASSERT_NE(document, nullptr);
    // Shows there is an outline to remove; without it the checks below would prove nothing.
    ASSERT_NE(document->outlineRoot(), nullptr);
    document->removeOutline();
    EXPECT_EQ(document->outlineRoot(), nullptr);
    // The removal must also reach the written bytes, so they are opened again as a new document.
    auto bytes = document->dataRepresentation();
    ASSERT_TRUE(bytes.has_value());
    auto reread = PDFDocument::fromData(*bytes);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->outlineRoot(), nullptr);
    // A file that never had an outline gives null as well, the same answer as after a removal.
    EXPECT_EQ(test::openCorpus("004-pdflatex-4-pages/pdflatex-4-pages.pdf")->outlineRoot(), nullptr);
}

}  // namespace
}  // namespace quor
