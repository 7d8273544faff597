// The built-in sample: its example annotations, its name, where it opens, and what a
// report resource, a missing sentence or a one-page sample change.
#include "workspace_fixture.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "signing/ink_palette.h"
#include "workspace/example_places_file.h"
#include "workspace/example_search.h"
#include "workspace/workspace_resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <future>

namespace quor::testing {
namespace {

using SampleTest = WorkspaceTest;

// One example as the sample should show it: the marked sentence in UTF-8, which is also the
// contents of its annotation, and how it is marked.
struct Expected {
    const char* text;
    // An index into InkPalette::highlights(), not a colour value.
    int color;
    bool underline;
};

// The markup marks of a session whose contents is one of the expected sentences.
void expectExamples(const Workspace& ws, const std::vector<Expected>& expected)
{
    // Notes and other kinds of mark are set aside here; the tests count or inspect them on their
    // own.
    std::vector<Mark> markup;
    for (const Mark& mark : ws.marks()) {
        if (mark.tool() == Tool::highlight || mark.tool() == Tool::underline)
            markup.push_back(mark);
    }
    // The equal count catches a surplus mark, which the lookups below would miss. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(markup.size(), expected.size());
    for (const Expected& e : expected) {
        const QString text = QString::fromUtf8(e.text);
        auto found = std::find_if(markup.begin(), markup.end(), [&](const Mark& m) {
            return m.annotation->contents() == text;
        });
        // Must hold before found is dereferenced below.
        ASSERT_NE(found, markup.end()) << e.text;
        EXPECT_EQ(found->tool(), e.underline ? Tool::underline : Tool::highlight) << e.text;
        // rgb() leaves the alpha out, so a highlight may differ from its palette ink in opacity
        // and still match.
        EXPECT_EQ(found->annotation->color().rgb(), InkPalette::highlights()[e.color].color().rgb())
            << e.text;
        // Examples count as part of the opened file, not as the user's work. This is why the
        // sample opens without changes, undo steps or new marks.
        EXPECT_FALSE(found->addedThisSession);
        EXPECT_EQ(found->annotation->userName(), "Quor");
    }
}

// Follows the sample from its first opening to a second one: the marks and the note are in place,
// nothing counts as an edit, and opening it again does not pile up examples.
TEST_F(SampleTest, FieldGuideOpensWithItsExamplesAndNoChanges)
{
    // The baseline is the sample read straight into a session, without the workspace that adds the
    // examples.
    const int inFile = int(DocumentSession(Workspace::read(Workspace::sample()), path("x.pdf"))
                               .marks()
                               .size());
    Workspace ws(desktop);
    ASSERT_TRUE(ws.isSample());
    EXPECT_EQ(ws.filename(), QString::fromUtf8("海岸观察手册.pdf"));
    EXPECT_EQ(ws.pageIndex(), 1);
    EXPECT_EQ(ws.message(), std::nullopt);

    expectExamples(ws, {{"退潮后的浅滩，是观察潮间带的好地方。", 0, false},
                        {"半小时后再回来", 1, true},
                        {"比较眼前的潮线和清晨的照片", 2, false},
                        {"把这片橘红色留作今天的最后一笔", 3, false}});
    // The five are the four sentences above and the note checked below.
    EXPECT_EQ(int(ws.marks().size()), inFile + 5);

    const auto page = ws.session().pages()[1]->pdf();
    // If the page had several "Text" annotations, the last one would be kept.
    std::shared_ptr<PDFAnnotation> note;
    for (const auto& annotation : page->annotations()) {
        if (annotation->type() == "Text")
            note = annotation;
    }
    ASSERT_TRUE(note);
    EXPECT_NEAR(note->bounds().x(), 661, 1e-3);
    EXPECT_NEAR(note->bounds().y(), 234, 1e-3);
    EXPECT_NEAR(note->bounds().width(), 19, 1e-3);
    EXPECT_NEAR(note->bounds().height(), 19, 1e-3);
    EXPECT_EQ(note->contents(), QString::fromUtf8("下次也从南侧步道出发，拍一张涨潮时的对照照片。"));
    EXPECT_EQ(note->color().rgb(), InkPalette::highlights()[2].color().rgb());
    EXPECT_EQ(note->iconType(), 0);
    EXPECT_EQ(note->userName(), "Quor");

    EXPECT_FALSE(ws.dirty());
    EXPECT_FALSE(ws.canUndo());
    EXPECT_FALSE(ws.session().hasNewMarks());
    // With no new marks there is nothing to review: the workspace answers with a message and the
    // review stays closed, although the page visibly carries marks.
    ws.reviewAnnotations();
    EXPECT_EQ(ws.message(), QString::fromUtf8("请先添加批注、文字或手写签名。"));
    EXPECT_FALSE(ws.showingReview());

    // Opening the sample again gives the same fresh set, not a second one.
    ws.go(3);
    // Page 3 is shown beforehand so that landing on page 1 proves the reopening chose it. Adding
    // the examples a second time would give inFile + 10 marks.
    ws.open(Workspace::sample());
    EXPECT_EQ(int(ws.marks().size()), inFile + 5);
    EXPECT_EQ(ws.pageIndex(), 1);
    EXPECT_FALSE(ws.dirty());
    EXPECT_TRUE(desktop.alerts.empty());
}

// The sample is known by where it lies, not by its bytes: an identical copy opens as an ordinary
// document, at page 0, under its own name and with just the marks stored in the file.
TEST_F(SampleTest, TheSameFileElsewhereIsNotTheSample)
{
    QFile::copy(Workspace::sample(), path("FieldGuide.pdf"));
    const QString copy = path("FieldGuide.pdf");
    auto plain = open(copy);
    EXPECT_FALSE(plain->isSample());
    EXPECT_EQ(plain->filename(), "FieldGuide.pdf");
    EXPECT_EQ(plain->pageIndex(), 0);
    // The expected count comes from reading the copy without a workspace, so it holds even if the
    // sample file gains annotations of its own.
    EXPECT_EQ(plain->marks().size(),
              DocumentSession(Workspace::read(copy), copy).marks().size());
    for (const Mark& mark : plain->marks())
        EXPECT_NE(mark.annotation->userName(), "Quor");
}

// With both files in the resource folder the report wins, and it brings its own name, sentences
// and note.
TEST_F(SampleTest, ReportReplacesTheFieldGuideAndMissingSentencesAreSkipped)
{
    QDir(dir.path()).mkdir("res");
    std::vector<PageSpec> pages(2);
    // Each line has more text than the sentence expected from it, so the marks have to be found
    // inside a line: 24.8% is followed by a comma and preceded by words that stay unmarked.
    pages[0].lines = {QString::fromUtf8("本季度营业收入同比增长 24.8%，"),
                      QString::fromUtf8("增长主要来自企业客户续约。"),
                      QString::fromUtf8("其中订阅收入为 780 万元。")};
    pages[1].lines = {QString::fromUtf8("展望")};
    writePdf(path("res/Report.pdf"), pages);
    // Present so that the report is chosen over a field guide, not for want of one.
    writePdf(path("res/FieldGuide.pdf"), plainPages(2));
    // Has to come before the Workspace is constructed, since the constructor opens the sample from
    // this folder.
    WorkspaceResources::setDirectory(path("res"));
    ASSERT_EQ(Workspace::report(), path("res/Report.pdf"));

    Workspace ws(desktop);
    ASSERT_TRUE(ws.isSample());
    EXPECT_EQ(ws.filename(), QString::fromUtf8("第三季度经营报告.pdf"));
    EXPECT_EQ(ws.message(), std::nullopt);
    expectExamples(ws, {{"营业收入同比增长 24.8%", 0, false},
                        {"主要来自企业客户续约", 4, true},
                        {"订阅收入为 780 万元", 2, false}});

    // The note sits on the second page, which holds none of the sentences, so it is the single
    // annotation there.
    const auto notes = ws.session().pages()[1]->pdf()->annotations();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->bounds(), QRectF(664, 581, 20, 20));
    EXPECT_EQ(notes[0]->contents(), QString::fromUtf8("请补充企业客户的续约率，以及与上季度的对比。"));
    EXPECT_FALSE(ws.dirty());
}

// The note belongs to the second page and the sample normally opens there. With one page the note
// is dropped, the workspace opens at page 0, and the sentences that are absent add no marks.
TEST_F(SampleTest, OnePageSampleGetsItsMarksButNoNote)
{
    QDir(dir.path()).mkdir("res");
    std::vector<PageSpec> pages(1);
    pages[0].lines = {QString::fromUtf8("退潮后的浅滩，是观察潮间带的好地方。"),
                      QString::fromUtf8("不必等待，半小时后再回来。")};
    writePdf(path("res/FieldGuide.pdf"), pages);
    WorkspaceResources::setDirectory(path("res"));

    Workspace ws(desktop);
    ASSERT_TRUE(ws.isSample());
    expectExamples(ws, {{"退潮后的浅滩，是观察潮间带的好地方。", 0, false},
                        {"半小时后再回来", 1, true}});
    EXPECT_EQ(ws.marks().size(), 2u);
    EXPECT_EQ(ws.pageIndex(), 0);
}

// Every annotation of the document as (bounds, colour, contents, type), page by page.
std::vector<std::tuple<QRectF, QRgb, QString, QString>> markupOf(PDFDocument& document)
{
    // Page order and the order within a page are kept, so comparing two results also compares the
    // order in which marks were added. Missing contents count as an empty string.
    std::vector<std::tuple<QRectF, QRgb, QString, QString>> marks;
    for (int i = 0; i < document.pageCount(); ++i)
        for (const auto& annotation : document.pageAt(i)->annotations())
            marks.emplace_back(annotation->bounds(), annotation->color().rgb(), annotation->contents().value_or(QString()),
                               annotation->type());
    return marks;
}

// Compares the two routes to the examples: addExamples searching for itself, and addExamples given
// places found elsewhere. It then checks how ExampleSearch hands over a search that was started
// ahead.
TEST_F(SampleTest, ExamplesFoundOnAnotherThreadLandWhereASearchHerePutsThem)
{
    // The window looks for the examples on a thread of its own while it starts: the marks it
    // then puts on the sample must be exactly those a search of the session's own copy makes.
    const auto searched = Workspace::read(Workspace::sample());
    Workspace::addExamples(*searched);

    const QString sample = Workspace::sample();
    // The thread reads a document of its own, so none is shared between threads; get() waits for
    // the result, and only the places cross over.
    const ExamplePlaces places =
        std::async(std::launch::async, [sample] { return Workspace::findExamples(*Workspace::read(sample), false); })
            .get();
    // One entry for each sentence; an entry is itself a list of places.
    ASSERT_EQ(places.size(), 4u);
    const auto placed = Workspace::read(Workspace::sample());
    Workspace::addExamples(*placed, places);
    EXPECT_EQ(markupOf(*placed), markupOf(*searched));
    EXPECT_EQ(markupOf(*placed).size(), 5u);  // the four marks and the note

    // Places naming a page the document lacks are skipped, the rest still land.
    ExamplePlaces wrong = places;
    // The first sentence now points past the last page. Its mark is lost and the other three and
    // the note remain: 5 - 1 = 4.
    wrong[0].front().page = 99;
    const auto partly = Workspace::read(Workspace::sample());
    Workspace::addExamples(*partly, wrong);
    EXPECT_EQ(markupOf(*partly).size(), markupOf(*searched).size() - 1);

    // The search started ahead is handed out once, and only for the file it read.
    ExampleSearch::start(Workspace::sample());
    // Asking for another file yields nothing and leaves the search in place, as the next call
    // shows.
    EXPECT_EQ(ExampleSearch::take(path("other.pdf")), std::nullopt);
    const std::optional<ExamplePlaces> ahead = ExampleSearch::take(Workspace::sample());
    ASSERT_TRUE(ahead);
    ASSERT_EQ(ahead->size(), places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        // Checked before indexing, since a sentence may have a different number of places in the
        // two results.
        ASSERT_EQ((*ahead)[i].size(), places[i].size());
        for (size_t j = 0; j < places[i].size(); ++j) {
            EXPECT_EQ((*ahead)[i][j].page, places[i][j].page);
            EXPECT_EQ((*ahead)[i][j].boxes, places[i][j].boxes);
            EXPECT_EQ((*ahead)[i][j].start, places[i][j].start);
        }
    }
    EXPECT_EQ(ExampleSearch::take(Workspace::sample()), std::nullopt);

    // A session opened on the sample after a search uses it and shows the same examples.
    ExampleSearch::start(Workspace::sample());
    Workspace ws(desktop);
    // Constructing the workspace has already taken the search, so nothing is left to hand out.
    EXPECT_EQ(ExampleSearch::take(Workspace::sample()), std::nullopt);
    EXPECT_EQ(markupOf(*ws.session().pages()[0]->pdf()->document()), markupOf(*searched));
}

// First holds the places file beside the shipped sample against a fresh search, then writes copies
// of the sample with fitting, stale, absent and damaged places files. An unusable file must be
// refused by read(), and the search ahead must still give the right places.
TEST_F(SampleTest, PlacesKeptBesideTheSampleAreTheSearchedOnesAndOnlyForTheirSample)
{
    // The places kept beside the shipped sample are what a search of it finds now. (A sample
    // made again without them fails here: `fieldguide --places Resources/FieldGuide.pdf`.)
    const QString sample = Workspace::sample();
    const std::optional<ExamplePlaces> kept = ExamplePlacesFile::read(sample);
    ASSERT_TRUE(kept) << ExamplePlacesFile::pathFor(sample).toStdString();
    const ExamplePlaces searched = Workspace::findExamples(*Workspace::read(sample), false);
    EXPECT_EQ(*kept, searched);

    QFile original(sample);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    // The sample's bytes go in as well, because the places are tied to the exact file they were
    // found in.
    const QByteArray places = ExamplePlacesFile::toJson(searched, bytes);
    QByteArray noBoxes = places;
    // Renaming the key keeps the JSON well formed, so this case gets past the parser and fails on
    // the missing boxes.
    noBoxes.replace("\"boxes\"", "\"box\"");
    // A copy to write: the sample's bytes, its places file or none, and whether read() should
    // accept it. The changed sample only gains a PDF comment at its end, so its places stay the
    // same although its bytes do not.
    struct Case {
        const char* name;
        QByteArray sample;
        std::optional<QByteArray> places;
        bool used;
    } cases[] = {
        {"the places of these bytes", bytes, places, true},
        {"a sample changed since", bytes + "\n% changed\n", places, false},
        {"no places file", bytes, std::nullopt, false},
        {"not JSON", bytes, QByteArray("{\"sample-sha256\": "), false},
        {"a line without its boxes", bytes, noBoxes, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case has its own folder, copy0, copy1 and so on, so no case can pick up the places
        // file of another.
        const QString copy = path(QStringLiteral("copy%1/FieldGuide.pdf").arg(n++));
        QDir().mkpath(QFileInfo(copy).path());
        QFile pdf(copy);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly) && pdf.write(c.sample) == c.sample.size());
        // Closing writes out the buffered bytes before read() and the search open the file by
        // name.
        pdf.close();
        if (c.places) {
            // Closed at the end of this block, so the file is complete when it is read below.
            QFile json(ExamplePlacesFile::pathFor(copy));
            ASSERT_TRUE(json.open(QIODevice::WriteOnly) && json.write(*c.places) == c.places->size());
        }
        EXPECT_EQ(ExamplePlacesFile::read(copy).has_value(), c.used) << c.name;
        // Either way the search ahead gives the places of that copy.
        ExampleSearch::start(copy);
        // An empty result is not equal to the places, so this also fails if the search hands out
        // nothing.
        EXPECT_EQ(ExampleSearch::take(copy), searched) << c.name;
    }
}

}  // namespace
}  // namespace quor::testing
