// Links inside pages copied into another document keep leading to the copies of their pages:
// whatever order the pages come in, after pages are removed and put back, after writing and
// reading back, and across a merge of corpus files with many internal links. Links whose page
// is not in the written file carry no destination there, so that no reader sends them to the
// first page.
#include "engine/detail/followed_links.h"
#include "engine/detail/link_survey.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace quor {
namespace {

using detail::kExternalLink;
using detail::linkTargets;

// Per page, where each of its links leads (see linkTargets).
using Targets = std::vector<std::vector<int>>;

// Four pages reading "Page 1" to "Page 4". Page 1 links to page 3 (explicit destination), to
// page 4 (a named destination, through a GoTo action) and to a web address; page 3 links back
// to page 1.
QByteArray fourPagesWithLinks()
{
    std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 15 0 R >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 >>",
    };
    const QByteArray annots[] = {"/Annots [11 0 R 12 0 R 13 0 R]", "", "/Annots [14 0 R]", ""};
    for (int i = 0; i < 4; ++i)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] "
                          "/Resources << /Font << /F1 16 0 R >> >> /Contents "
                          + QByteArray::number(7 + i) + " 0 R " + annots[i] + " >>");
    for (int i = 0; i < 4; ++i)
        objects.push_back(test::streamObject("BT /F1 24 Tf 40 300 Td (Page "
                                             + QByteArray::number(i + 1) + ") Tj ET"));
    const QByteArray link = "<< /Type /Annot /Subtype /Link /Border [0 0 0] ";
    objects.push_back(link + "/Rect [40 200 140 220] /Dest [5 0 R /XYZ 0 400 0] >>");
    objects.push_back(link + "/Rect [40 170 140 190] /A << /S /GoTo /D (chapter.4) >> >>");
    objects.push_back(link
                      + "/Rect [40 140 140 160] /A << /S /URI /URI (https://example.org/) >> >>");
    objects.push_back(link + "/Rect [40 200 140 220] /Dest [3 0 R /Fit] >>");
    objects.push_back("<< /Names [(chapter.4) [6 0 R /Fit]] >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return test::buildPdf(objects);
}

// What the pages' text says, in page order: "1", "3", ...
std::vector<QString> pageNames(PDFDocument& document)
{
    std::vector<QString> names;
    for (int i = 0; i < document.pageCount(); ++i) {
        auto page = document.pageAt(i);
        names.push_back(page ? page->string().trimmed().remove(QStringLiteral("Page "))
                             : QString());
    }
    return names;
}

Targets allLinkTargets(PDFDocument& document)
{
    Targets targets;
    for (int i = 0; i < document.pageCount(); ++i) {
        auto page = document.pageAt(i);
        targets.push_back(page ? linkTargets(*page) : std::vector<int>{});
    }
    return targets;
}

// Where MuPDF's link loader, as readers built on it do, sends the links of each page: page
// indices, kExternalLink for links leaving the document, -1 for none.
Targets allFollowedTargets(PDFDocument& document)
{
    Targets targets;
    for (int i = 0; i < document.pageCount(); ++i) {
        auto page = document.pageAt(i);
        std::vector<int> pages;
        if (page) {
            for (const detail::FollowedLink& link : detail::followedLinks(*page))
                pages.push_back(link.page);
        }
        targets.push_back(pages);
    }
    return targets;
}

Targets withoutNowhere(Targets pages)
{
    for (auto& targets : pages)
        std::erase(targets, -1);
    return pages;
}

// A link annotation with neither /Dest nor /A, in the survey below.
constexpr int kNoDestination = -4;

// The same survey made by another program (qpdf) on written bytes: per page, the page index
// each link with a destination array points at, -1 for null, -3 for a page object that is
// not in the page tree and kNoDestination for a link without destination or action (links
// with other actions or named destinations are left out); plus the number of page objects in
// the file.
struct FileSurvey {
    Targets targets;
    int pageObjects = 0;
};

FileSurvey surveyWithQpdf(const QByteArray& bytes)
{
    FileSurvey survey;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return survey;
    file.close();
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), path});
    if (!qpdf.waitForFinished(60000) || qpdf.exitCode() != 0) {
        ADD_FAILURE() << "qpdf failed: " << qpdf.readAllStandardError().toStdString();
        return survey;
    }
    const QJsonObject json = QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object();
    const QJsonObject objects = json.value("qpdf").toArray().at(1).toObject();
    auto resolve = [&](QJsonValue value) {
        for (int hop = 0; hop < 8 && value.isString() && value.toString().endsWith(" R"); ++hop) {
            const QJsonObject entry = objects.value("obj:" + value.toString()).toObject();
            value = entry.contains("value") ? entry.value("value")
                                            : entry.value("stream").toObject().value("dict");
        }
        return value;
    };
    std::vector<QString> pageRefs;
    for (const QJsonValue& page : json.value("pages").toArray())
        pageRefs.push_back(page.toObject().value("object").toString());
    for (const QJsonValue& entry : objects) {
        if (entry.toObject().value("value").toObject().value("/Type").toString() == "/Page")
            ++survey.pageObjects;
    }
    for (const QString& ref : pageRefs) {
        std::vector<int> targets;
        for (const QJsonValue& item : resolve(resolve(ref).toObject().value("/Annots")).toArray()) {
            const QJsonObject link = resolve(item).toObject();
            if (link.value("/Subtype").toString() != "/Link")
                continue;
            QJsonValue destination = link.value("/Dest");
            if (destination.isUndefined() && link.value("/A").isUndefined()) {
                targets.push_back(kNoDestination);
                continue;
            }
            if (destination.isUndefined())
                destination = resolve(link.value("/A")).toObject().value("/D");
            destination = resolve(destination);
            if (!destination.isArray())
                continue;
            const QJsonValue first = destination.toArray().at(0);
            if (first.isNull()) {
                targets.push_back(-1);
                continue;
            }
            auto at = std::find(pageRefs.begin(), pageRefs.end(), first.toString());
            targets.push_back(at == pageRefs.end() ? -3 : int(at - pageRefs.begin()));
        }
        survey.targets.push_back(targets);
    }
    return survey;
}

// Links of the page copies as the source's pages would have them, the pages at their new
// places: internal destinations only (external links and links to nowhere left out), mapped
// through placeOf (source page index -> index in the new document, -1 when not copied).
std::vector<int> expectedTargets(const std::vector<int>& sourceTargets,
                                 const std::vector<int>& placeOf)
{
    std::vector<int> expected;
    for (int target : sourceTargets)
        expected.push_back(target >= 0 ? placeOf[size_t(target)] : target);
    return expected;
}

std::vector<int> withoutExternal(std::vector<int> targets)
{
    std::erase(targets, kExternalLink);
    return targets;
}

TEST(LinkCopy, LinksLeadToTheCopiesOfTheirPagesInEveryOrder)
{
    const QByteArray fixture = fourPagesWithLinks();
    auto source = PDFDocument::fromData(fixture);
    ASSERT_TRUE(source);
    const Targets sourceTargets = {{2, 3, kExternalLink}, {}, {0}, {}};
    ASSERT_EQ(allLinkTargets(*source), sourceTargets);

    struct Case {
        std::vector<int> copyOrder;    // source page indices, in the order copies are made
        std::vector<int> insertOrder;  // positions in copyOrder, in the order they are inserted
    };
    const Case cases[] = {
        {{0, 2}, {0, 1}},  // the linking page first
        {{2, 0}, {0, 1}},  // the page linked to first
        {{0, 2}, {1, 0}},  // copied in one order, inserted in the other
        {{0, 2, 3, 1}, {3, 1, 2, 0}},  // every page, shuffled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "copy order " << ::testing::PrintToString(c.copyOrder)
                     << ", insert order " << ::testing::PrintToString(c.insertOrder));
        std::vector<std::shared_ptr<PDFPage>> copies;
        for (int index : c.copyOrder)
            copies.push_back(source->pageAt(index)->copy());
        auto target = PDFDocument::create();
        std::vector<int> placeOf(4, -1);
        for (int position : c.insertOrder) {
            ASSERT_TRUE(target->insertPage(copies[size_t(position)], target->pageCount()));
            placeOf[size_t(c.copyOrder[size_t(position)])] = target->pageCount() - 1;
        }
        Targets expected;
        for (int position : c.insertOrder) {
            const int index = c.copyOrder[size_t(position)];
            expected.push_back(expectedTargets(sourceTargets[size_t(index)], placeOf));
        }
        EXPECT_EQ(allLinkTargets(*target), expected);

        // Written and read back, by the engine and by qpdf: the same destinations, and no page
        // of the source that was not copied came along.
        auto bytes = target->dataRepresentation();
        ASSERT_TRUE(bytes);
        EXPECT_FALSE(bytes->contains("Quor")) << "private notes were written out";
        auto reread = PDFDocument::fromData(*bytes);
        ASSERT_TRUE(reread);
        EXPECT_EQ(pageNames(*reread), pageNames(*target));
        EXPECT_EQ(allLinkTargets(*reread), expected);
        // Links whose page was not copied (page 4's, when it is left out) have no destination
        // in the file; MuPDF makes no link of them, rather than one to the first page.
        const FileSurvey file = surveyWithQpdf(*bytes);
        EXPECT_EQ(file.pageObjects, target->pageCount());
        Targets expectedInFile;
        for (auto targets : expected) {
            std::replace(targets.begin(), targets.end(), -1, kNoDestination);
            expectedInFile.push_back(withoutExternal(targets));
        }
        EXPECT_EQ(file.targets, expectedInFile);
        EXPECT_EQ(allFollowedTargets(*reread), withoutNowhere(expected));
        // The document itself keeps them, for pages still to come.
        EXPECT_EQ(allLinkTargets(*target), expected);
    }
    // The source is untouched.
    EXPECT_EQ(allLinkTargets(*source), sourceTargets);
}

TEST(LinkCopy, LinksFollowPagesRemovedAndPutBack)
{
    auto source = PDFDocument::fromData(fourPagesWithLinks());
    ASSERT_TRUE(source);
    auto first = source->pageAt(0)->copy();
    auto third = source->pageAt(2)->copy();
    auto target = PDFDocument::create();

    // Page 1 alone: its link to page 3 leads nowhere for now; written, it has no destination
    // at all (MuPDF makes no link of it), and in the document it still waits for its page.
    ASSERT_TRUE(target->insertPage(first, 0));
    EXPECT_EQ(allLinkTargets(*target), (Targets{{-1, -1, kExternalLink}}));
    const auto alone = target->dataRepresentation();
    ASSERT_TRUE(alone);
    EXPECT_EQ(surveyWithQpdf(*alone).targets, (Targets{{kNoDestination, kNoDestination}}));
    auto aloneRead = PDFDocument::fromData(*alone);
    ASSERT_TRUE(aloneRead);
    EXPECT_EQ(allFollowedTargets(*aloneRead), (Targets{{kExternalLink}}));
    // Page 1 taken out again (an undone append) before page 3 comes in: page 3's link waits.
    target->removePageAt(0);
    ASSERT_TRUE(target->insertPage(third, 0));
    EXPECT_EQ(allLinkTargets(*target), (Targets{{-1}}));
    // Page 1 put back (a redo): both links find their page.
    ASSERT_TRUE(target->insertPage(first, 0));
    EXPECT_EQ(allLinkTargets(*target), (Targets{{1, -1, kExternalLink}, {0}}));
    // Moving pages within the document keeps the links on the same page objects.
    ASSERT_TRUE(target->insertPage(first, 2));
    EXPECT_EQ(pageNames(*target), (std::vector<QString>{"3", "1"}));
    EXPECT_EQ(allLinkTargets(*target), (Targets{{1}, {0, -1, kExternalLink}}));
    // Page 3 removed: the link on page 1 leads to no page of the document; page 3 back, it
    // leads there again.
    target->removePageAt(0);
    EXPECT_EQ(allLinkTargets(*target), (Targets{{-1, -1, kExternalLink}}));
    ASSERT_TRUE(target->insertPage(third, 0));
    EXPECT_EQ(allLinkTargets(*target), (Targets{{1}, {0, -1, kExternalLink}}));
}

// Merging works as building a new document from copies of every page of several files, in order.
TEST(LinkCopy, MergedCorpusFilesKeepTheirInternalLinks)
{
    const QString outline = QStringLiteral("006-pdflatex-outline/pdflatex-outline.pdf");
    const QString plain = QStringLiteral("004-pdflatex-4-pages/pdflatex-4-pages.pdf");
    const QString thesis = QStringLiteral("009-pdflatex-geotopo/GeoTopo-komprimiert.pdf");
    // The same file twice: each copy's links stay within that copy.
    const QString files[] = {outline, plain, thesis, outline};

    auto merged = PDFDocument::create();
    Targets expected;
    int sourceLinks = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        auto source = test::openCorpus(name);
        ASSERT_TRUE(source);
        const int offset = merged->pageCount();
        std::vector<int> placeOf;
        for (int i = 0; i < source->pageCount(); ++i)
            placeOf.push_back(offset + i);
        for (int i = 0; i < source->pageCount(); ++i) {
            auto page = source->pageAt(i);
            ASSERT_TRUE(page);
            const std::vector<int> targets = linkTargets(*page);
            sourceLinks += int(std::count_if(targets.begin(), targets.end(),
                                             [](int t) { return t >= 0; }));
            expected.push_back(expectedTargets(targets, placeOf));
            ASSERT_TRUE(merged->insertPage(page->copy(), merged->pageCount()));
        }
    }
    // 9 links in each outline file, several hundred in the thesis.
    ASSERT_GT(sourceLinks, 400);
    EXPECT_EQ(allLinkTargets(*merged), expected);

    auto bytes = merged->dataRepresentation();
    ASSERT_TRUE(bytes);
    auto reread = PDFDocument::fromData(*bytes);
    ASSERT_TRUE(reread);
    EXPECT_EQ(allLinkTargets(*reread), expected);
    // qpdf finds every link that led to a page landing on the copy of that page.
    auto landed = [](Targets pages) {
        for (auto& targets : pages)
            std::erase_if(targets, [](int t) { return t < 0; });
        return pages;
    };
    const FileSurvey file = surveyWithQpdf(*bytes);
    EXPECT_EQ(file.pageObjects, merged->pageCount());
    EXPECT_EQ(landed(file.targets), landed(expected));
}

// A page removed from a document (deleted, or left out of an extract of selected pages) stays
// in memory for undo, but nothing pointing at it (links, named destinations, outline items)
// may carry it into the written file.
TEST(LinkCopy, RemovedPagesStayOutOfTheWrittenFile)
{
    struct Case {
        QString name;           // a corpus file; empty for the four-page fixture
        std::vector<int> keep;  // page indices that stay
    };
    std::vector<int> firstHalf;
    for (int i = 0; i < 60; ++i)
        firstHalf.push_back(i);
    const Case cases[] = {
        {QString(), {0, 2}},
        {QStringLiteral("009-pdflatex-geotopo/GeoTopo-komprimiert.pdf"), firstHalf},
        {QStringLiteral("006-pdflatex-outline/pdflatex-outline.pdf"), {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        auto document = c.name.isEmpty() ? PDFDocument::fromData(fourPagesWithLinks())
                                         : test::openCorpus(c.name);
        ASSERT_TRUE(document);
        const int count = document->pageCount();
        const Targets before = allLinkTargets(*document);
        const std::vector<int> outlineBefore = detail::followedOutline(*document);
        std::vector<std::shared_ptr<PDFPage>> pages;
        for (int i = 0; i < count; ++i)
            pages.push_back(document->pageAt(i));
        std::vector<int> placeOf(size_t(count), -1);
        for (size_t k = 0; k < c.keep.size(); ++k)
            placeOf[size_t(c.keep[k])] = int(k);
        for (int i = count - 1; i >= 0; --i) {
            if (placeOf[size_t(i)] < 0)
                document->removePageAt(i);
        }
        Targets expected;
        for (int index : c.keep)
            expected.push_back(expectedTargets(before[size_t(index)], placeOf));

        auto bytes = document->dataRepresentation();
        ASSERT_TRUE(bytes);
        auto reread = PDFDocument::fromData(*bytes);
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->pageCount(), int(c.keep.size()));
        EXPECT_EQ(allLinkTargets(*reread), expected);
        const FileSurvey file = surveyWithQpdf(*bytes);
        EXPECT_EQ(file.pageObjects, int(c.keep.size())) << "removed pages were written out";
        for (const auto& targets : file.targets) {
            EXPECT_TRUE(std::none_of(targets.begin(), targets.end(), [](int t) { return t == -3; }))
                << "a link leads to a page object outside the page tree";
            EXPECT_TRUE(std::none_of(targets.begin(), targets.end(), [](int t) { return t == -1; }))
                << "a link leads to a null page";
        }
        // Links and outline items to removed pages lead nowhere for MuPDF too (not to the first
        // page); the outline keeps all its items.
        EXPECT_EQ(allFollowedTargets(*reread), withoutNowhere(expected));
        EXPECT_EQ(detail::followedOutline(*reread), expectedTargets(outlineBefore, placeOf));

        // The document in memory still has the links to its removed pages: put back, every
        // link leads where it did.
        for (int i = 0; i < count; ++i) {
            if (placeOf[size_t(i)] < 0) {
                ASSERT_TRUE(document->insertPage(pages[size_t(i)], i));
            }
        }
        EXPECT_EQ(allLinkTargets(*document), before);
        // Written again, they lead there in the file as well.
        auto again = document->dataRepresentation();
        ASSERT_TRUE(again);
        auto rereadAgain = PDFDocument::fromData(*again);
        ASSERT_TRUE(rereadAgain);
        EXPECT_EQ(allLinkTargets(*rereadAgain), before);
        EXPECT_EQ(detail::followedOutline(*rereadAgain), outlineBefore);
    }
}

}  // namespace
}  // namespace quor
