// FindSession on real documents: matching, snippets, choosing the current hit, keeping it
// across a page move, the typing pause, page-by-page publishing and cancellation.
#include "search/find_session.h"

#include "engine/pdf_page.h"
#include "text_document.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace quor {
namespace {

using testing::spin;
using testing::textDocument;
using testing::waitUntil;

// Runs a search to its end.
void searchAndWait(FindSession& find, const QString& text, std::shared_ptr<PDFDocument> doc)
{
    // searching() already holds during the typing pause, so the wait below cannot end before the
    // scan has begun. A failed ASSERT leaves only this helper, and the calling test goes on.
    find.search(text, std::move(doc));
    ASSERT_TRUE(waitUntil([&] { return !find.searching(); }));
}

// Offsets are relative to a page's text and the page is dropped here, so the result is only
// meaningful when the hits share one page.
std::vector<int> offsets(const std::vector<Hit>& hits)
{
    std::vector<int> result;
    for (const Hit& hit : hits)
        result.push_back(hit.id.offset);
    return result;
}

TEST(FindSession, QueryOfOnlySpacesOrNoDocumentStartsNoSearch)
{
    auto doc = textDocument({{QStringLiteral("a b c")}});
    ASSERT_TRUE(doc);
    FindSession find;
    int hitsSignals = 0;
    QObject::connect(&find, &FindSession::hitsChanged, [&] { ++hitsSignals; });

    find.search(QStringLiteral("   "), doc);
    // The query is kept exactly as typed even though nothing is searched for.
    EXPECT_EQ(find.query(), QStringLiteral("   "));
    EXPECT_FALSE(find.searching());
    EXPECT_FALSE(find.hasTask());
    EXPECT_EQ(hitsSignals, 1);  // clearing tells observers even when nothing was there
    // Waiting 80 ms beyond the typing pause gives a wrongly scheduled scan time to start and show
    // up in the page count.
    spin(FindSession::waitMilliseconds + 80);
    EXPECT_TRUE(find.hits().empty());
    EXPECT_EQ(find.scannedPageCount(), 0);

    // Without a document a search never claims to be running.
    find.search(QStringLiteral("a"), nullptr);
    EXPECT_EQ(find.query(), QStringLiteral("a"));
    EXPECT_FALSE(find.searching());
    EXPECT_FALSE(find.hasTask());
}

TEST(FindSession, MatchesIgnoreCaseAndWidthAndNeverOverlap)
{
    auto doc = textDocument({{QStringLiteral("abc ＡＢＣ Abc")}, {}, {QStringLiteral("aaaa"), QStringLiteral("xaax")}});
    ASSERT_TRUE(doc);
    FindSession find;

    searchAndWait(find, QStringLiteral("ABC"), doc);
    ASSERT_EQ(find.hits().size(), 3u);
    // A full-width letter is one UTF-16 unit like a plain one, so three letters and a space put
    // the matches at 0, 4 and 8. The selections return the original spelling, not the folded text.
    EXPECT_EQ(offsets(find.hits()), (std::vector<int>{0, 4, 8}));
    const QStringList found{find.hits()[0].selection.string(), find.hits()[1].selection.string(),
                            find.hits()[2].selection.string()};
    EXPECT_EQ(found, (QStringList{"abc", QStringLiteral("ＡＢＣ"), "Abc"}));
    for (const Hit& hit : find.hits()) {
        EXPECT_EQ(hit.index, 0);
        EXPECT_EQ(hit.id.page, doc->pageAt(0));
    }
    // ranges() maps a page index to a half-open span of positions in hits(). Pages without a match
    // have no entry, and matches() gives an empty list for them.
    EXPECT_EQ(find.ranges(), (std::map<int, HitRange>{{0, {0, 3}}}));
    EXPECT_EQ(find.matches(0).size(), 3u);
    EXPECT_TRUE(find.matches(1).empty());

    searchAndWait(find, QStringLiteral("aa"), doc);
    const QString page2 = doc->pageAt(2)->string();
    // The line's start is looked up in the page text, so the test does not depend on how the
    // engine separates lines. In "aaaa" the search resumes after each match, giving 0 and 2 but
    // not 1; in "xaax" the match sits one unit into the line.
    const int secondLine = int(page2.indexOf(QStringLiteral("xaax")));
    ASSERT_GT(secondLine, 0);
    EXPECT_EQ(offsets(find.hits()), (std::vector<int>{0, 2, secondLine + 1}));
    EXPECT_EQ(find.ranges(), (std::map<int, HitRange>{{2, {0, 3}}}));
    EXPECT_EQ(find.matches(2).back().snippet, QStringLiteral("xaax"));
    // Finishing a search does not choose a hit; that takes a call to select().
    EXPECT_EQ(find.hitIndex(), -1);
}

TEST(FindSession, SnippetsShowTheLineAroundEachMatch)
{
    auto doc = textDocument({{QStringLiteral("needle here"),
                              QStringLiteral("The harbour log of the season needle, records every tide")}});
    ASSERT_TRUE(doc);
    FindSession find;
    searchAndWait(find, QStringLiteral("NEEDLE"), doc);
    ASSERT_EQ(find.hits().size(), 2u);
    EXPECT_EQ(find.hits()[0].snippet, QStringLiteral("needle here"));
    // The match starts at unit 30 of its line, so the snippet begins 16 units earlier, at the "g"
    // of "log". It ends 18 units after the match, inside "tide", and both cuts get an ellipsis.
    EXPECT_EQ(find.hits()[1].snippet, QStringLiteral("…g of the season needle, records every ti…"));
}

TEST(FindSession, SelectWrapsAroundBothEnds)
{
    auto doc = textDocument({{QStringLiteral("tide one")}, {QStringLiteral("tide two, tide three")}});
    ASSERT_TRUE(doc);
    FindSession find;

    // No hits: nothing becomes current and nobody is told.
    int indexSignals = 0;
    QObject::connect(&find, &FindSession::hitIndexChanged, [&] { ++indexSignals; });
    EXPECT_FALSE(find.select(0).has_value());
    EXPECT_EQ(find.hitIndex(), -1);
    EXPECT_EQ(indexSignals, 0);

    searchAndWait(find, QStringLiteral("tide"), doc);
    ASSERT_EQ(find.hits().size(), 3u);

    struct Step {
        int argument;
        int expected;
    };
    // From no current hit, going back starts at the last hit.
    const std::vector<Step> steps{{-1, 2}, {3, 0}, {-1, 2}, {1, 1}, {7, 1}, {-5, 1}, {2, 2}};
    // The argument wraps modulo the three hits: 7 leaves 1, and -5 + 6 = 1. A plain C++ remainder
    // would give -2 for -5, so negative arguments need the extra step into 0..2.
    for (const Step& step : steps) {
        const std::optional<Hit> hit = find.select(step.argument);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(find.hitIndex(), step.expected) << step.argument;
        EXPECT_EQ(hit->id, find.hits()[size_t(step.expected)].id);
    }
}

TEST(FindSession, ReindexKeepsTheCurrentMatchAfterItsPageMoved)
{
    // Only the pages with index 1, 3 and 5 match, with one, one and two hits. Hit 3 is therefore
    // the second match on page 5.
    std::vector<std::vector<QString>> pages(7, {QStringLiteral("plain text")});
    pages[1] = {QStringLiteral("needle on page two")};
    pages[3] = {QStringLiteral("needle on page four")};
    pages[5] = {QStringLiteral("first needle"), QStringLiteral("second needle here")};
    auto doc = textDocument(pages);
    ASSERT_TRUE(doc);
    FindSession find;
    searchAndWait(find, QStringLiteral("needle"), doc);
    ASSERT_EQ(find.hits().size(), 4u);
    ASSERT_TRUE(find.select(3));
    // This is a copy, because reindexing rebuilds the list that the hit came from.
    const Hit::ID current = find.hits()[3].id;
    ASSERT_EQ(find.hits()[3].index, 5);

    // Move page 6 (index 5) to the front.
    const std::shared_ptr<PDFPage> moved = doc->pageAt(5);
    // The local shared pointer keeps the page alive while it is outside the document. Putting the
    // same object back matters, since a hit's id refers to the page object and not to its index.
    doc->removePageAt(5);
    ASSERT_TRUE(doc->insertPage(moved, 0));
    ASSERT_EQ(doc->pageAt(0), moved);

    // Records how many hits were published at the moment a current hit came back; the reset to -1
    // is filtered out.
    int hitsWhenKept = -1;
    QObject::connect(&find, &FindSession::hitIndexChanged, [&] {
        if (find.hitIndex() >= 0)
            hitsWhenKept = int(find.hits().size());
    });
    find.reindex(doc);
    // The old index is dropped at once, because it would point into a list that is being rebuilt.
    // It returns when the scan meets the remembered id again.
    EXPECT_EQ(find.hitIndex(), -1);
    ASSERT_TRUE(waitUntil([&] { return !find.searching(); }));

    ASSERT_EQ(find.hits().size(), 4u);
    // The moved page is now scanned first and holds two hits. The remembered one is its second, so
    // its index changes from 3 to 1 while its id stays the same.
    ASSERT_EQ(find.hitIndex(), 1);
    EXPECT_EQ(find.hits()[1].id, current);
    EXPECT_EQ(find.hits()[1].index, 0);
    EXPECT_EQ(find.hits()[1].snippet, QStringLiteral("second needle here"));
    // Made current as soon as the moved page was published, not at the end.
    EXPECT_EQ(hitsWhenKept, 2);
    // The former pages 1 and 3 each shift back by one place, to 2 and 4. The spans follow page
    // order and join without gaps: 0 to 2, 2 to 3, 3 to 4.
    EXPECT_EQ(find.ranges(), (std::map<int, HitRange>{{0, {0, 2}}, {2, {2, 3}}, {4, {3, 4}}}));
}

TEST(FindSession, QuickTypingScansTheDocumentOnceForTheFullText)
{
    auto doc = textDocument({{QStringLiteral("needle")}, {QStringLiteral("needles")}, {}, {QStringLiteral("nee")}});
    ASSERT_TRUE(doc);
    FindSession find;
    // One counter per keystroke shows which of the five searches got to call its callback.
    std::vector<int> firstCalls(5, 0);
    const QString word = QStringLiteral("needl");
    for (int i = 0; i < 5; ++i) {
        // Each call replaces the search still waiting, along with its callback, so the first four
        // are dropped unscanned.
        find.search(word.left(i + 1), doc, std::nullopt, [&firstCalls, i] { ++firstCalls[size_t(i)]; });
        spin(40);  // a keystroke every 40 ms, faster than the pause
    }
    // The five strokes take at least 200 ms, longer than one pause. Nothing has been scanned only
    // because every keystroke starts the pause anew.
    EXPECT_EQ(find.scannedPageCount(), 0);
    EXPECT_TRUE(find.searching());
    ASSERT_TRUE(waitUntil([&] { return !find.searching(); }));

    // The count equals one pass over the four pages, including the one without text, so no shorter
    // query was scanned as well.
    EXPECT_EQ(find.scannedPageCount(), doc->pageCount());
    EXPECT_EQ(find.query(), word);
    // "needle" and "needles" contain "needl"; "nee" is too short to match.
    EXPECT_EQ(find.hits().size(), 2u);
    EXPECT_EQ(firstCalls, (std::vector<int>{0, 0, 0, 0, 1}));
}

TEST(FindSession, WithoutTheTypingWaitTheScanStartsAtOnceWithTheSameHits)
{
    auto doc = textDocument({{QStringLiteral("needle and Needle")}, {}, {QStringLiteral("ｎｅｅｄｌｅ"), QStringLiteral("x")},
                             {QStringLiteral("needles")}});
    ASSERT_TRUE(doc);
    FindSession typed;
    FindSession immediate;
    immediate.setTypingWait(false);
    typed.search(QStringLiteral("needle"), doc);
    immediate.search(QStringLiteral("needle"), doc);

    // Event-loop turns without sleeping: the zero wait and the page steps run, a 0.17 s wait
    // cannot have run out.
    for (int turn = 0; turn < 50 && immediate.searching(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(immediate.searching());
    EXPECT_EQ(immediate.scannedPageCount(), doc->pageCount());
    // The session with the pause serves as the control: it had the same event-loop turns and has
    // not read a page.
    EXPECT_EQ(typed.scannedPageCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return !typed.searching(); }));

    // Two hits are on the first page, one is the full-width word, and one lies inside "needles".
    ASSERT_EQ(immediate.hits().size(), 4u);
    ASSERT_EQ(typed.hits().size(), immediate.hits().size());
    for (size_t i = 0; i < typed.hits().size(); ++i) {
        const Hit& a = typed.hits()[i];
        const Hit& b = immediate.hits()[i];
        // Ids can be compared between the two sessions because both searched the same document
        // object.
        EXPECT_TRUE(a.id == b.id);
        EXPECT_EQ(a.index, b.index);
        EXPECT_EQ(a.snippet, b.snippet);
        EXPECT_EQ(a.selection.string(), b.selection.string());
    }
    EXPECT_EQ(typed.ranges(), immediate.ranges());

    // The setting lasts: the next search starts at once too.
    immediate.search(QStringLiteral("and"), doc);
    for (int turn = 0; turn < 50 && immediate.searching(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(immediate.searching());
    EXPECT_EQ(immediate.hits().size(), 1u);
}

TEST(FindSession, PublishesResultsPageByPageAcrossEventLoopTurns)
{
    auto doc = textDocument(std::vector<std::vector<QString>>(6, {QStringLiteral("a needle in a haystack")}));
    ASSERT_TRUE(doc);
    FindSession find;

    // A zero-interval timer ticks once per event-loop turn.
    int ticks = 0;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
    heartbeat.start();

    // The tick count stored with each change tells in which event-loop turn a page was published.
    std::vector<std::pair<size_t, int>> published;  // (hits, ticks) at each change
    QObject::connect(&find, &FindSession::hitsChanged,
                     [&] { published.emplace_back(find.hits().size(), ticks); });
    size_t hitsAtFirst = 0;
    int firstCalls = 0;
    // The callback reads the hits from inside the call, so the first page's results must already
    // be in the list when it runs.
    find.search(QStringLiteral("needle"), doc, std::nullopt, [&] {
        ++firstCalls;
        hitsAtFirst = find.hits().size();
    });
    ASSERT_TRUE(waitUntil([&] { return !find.searching(); }));

    ASSERT_EQ(published.size(), 7u);  // the clearing, then one per page
    // The clearing reports 0 hits and every page adds exactly one, so entry i must show i hits.
    for (size_t i = 0; i < published.size(); ++i)
        EXPECT_EQ(published[i].first, i);
    // The comparison begins with the second page, leaving out the clearing. A higher tick count
    // for each page means control went back to the event loop in between, which keeps the
    // interface responsive during a long scan.
    for (size_t i = 2; i < published.size(); ++i)
        EXPECT_GT(published[i].second, published[i - 1].second) << "page " << i - 1;
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(hitsAtFirst, 1u);
    EXPECT_EQ(find.ranges().size(), 6u);
    EXPECT_EQ(find.ranges().at(5), (HitRange{5, 6}));
}

TEST(FindSession, CancelledScanPublishesNothingMore)
{
    auto doc = textDocument(std::vector<std::vector<QString>>(8, {QStringLiteral("needle")}));
    ASSERT_TRUE(doc);

    // Closed in the middle of a scan.
    {
        FindSession find;
        find.search(QStringLiteral("needle"), doc);
        ASSERT_TRUE(waitUntil([&] { return find.hits().size() >= 2; }));
        const qint64 scanned = find.scannedPageCount();
        find.close();
        // Connected only after close(), so the signal from the clearing itself is not counted.
        int changes = 0;
        QObject::connect(&find, &FindSession::hitsChanged, [&] { ++changes; });
        spin(100);
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(find.hits().empty());
        EXPECT_TRUE(find.ranges().empty());
        EXPECT_FALSE(find.searching());
        EXPECT_TRUE(find.query().isEmpty());
        // close() empties the results but leaves this counter alone, so an unchanged value shows
        // that no further page was read.
        EXPECT_EQ(find.scannedPageCount(), scanned);
    }
    // Replaced by a new search from an observer of the first results.
    {
        FindSession find;
        // The new search starts inside the old one's callback, while the old scan is still on the
        // stack. No page contains "absent", so any hit at the end would have come from the
        // replaced scan.
        find.search(QStringLiteral("needle"), doc, std::nullopt,
                    [&] { find.search(QStringLiteral("absent"), doc); });
        ASSERT_TRUE(waitUntil([&] { return !find.searching(); }));
        EXPECT_TRUE(find.hits().empty());
        EXPECT_EQ(find.query(), QStringLiteral("absent"));
    }
    // Destroyed in the middle of a scan: nothing runs on afterwards.
    {
        auto find = std::make_unique<FindSession>();
        find->search(QStringLiteral("needle"), doc);
        ASSERT_TRUE(waitUntil([&] { return !find->hits().empty(); }));
        find.reset();
        // The event loop runs on so that a page step left in the queue would get its chance to
        // touch the destroyed session.
        spin(50);
    }
}

TEST(FindSession, OpenFocusesEveryTimeAndCloseClearsEverything)
{
    auto doc = textDocument({{QStringLiteral("needle")}});
    ASSERT_TRUE(doc);
    FindSession find;
    int focusSignals = 0;
    int showSignals = 0;
    QObject::connect(&find, &FindSession::focusFindChanged, [&] { ++focusSignals; });
    QObject::connect(&find, &FindSession::showFindChanged, [&] { ++showSignals; });
    find.open();
    find.open();
    EXPECT_TRUE(find.showFind());
    // focusFind() is a counter, not a flag: it changes on the second open() too, so observers can
    // focus the field again although showFind() stayed true.
    EXPECT_EQ(find.focusFind(), 2);
    EXPECT_EQ(focusSignals, 2);
    EXPECT_EQ(showSignals, 1);

    searchAndWait(find, QStringLiteral("needle"), doc);
    // A hit is made current first, so that close() has an index to reset.
    ASSERT_TRUE(find.select(0));
    find.close();
    EXPECT_FALSE(find.showFind());
    EXPECT_TRUE(find.query().isEmpty());
    EXPECT_TRUE(find.hits().empty());
    EXPECT_TRUE(find.ranges().empty());
    EXPECT_EQ(find.hitIndex(), -1);
    EXPECT_FALSE(find.hasTask());
}

}  // namespace
}  // namespace quor
