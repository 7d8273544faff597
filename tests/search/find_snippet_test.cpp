// Snippets: the window of 16 units before and 18 after a match, within its line, and the
// ellipses that say the line goes on.
#include "search/find_snippet.h"

#include <gtest/gtest.h>

#include <vector>

namespace quor {
namespace {

TEST(FindSnippet, CutsTheLineAroundTheMatch)
{
    struct Case {
        const char* name;
        QString text;
        const char* needle;
        QString expected;
    };
    // These two strings fill the window before and after a match exactly, so a single extra
    // character decides whether an ellipsis appears.
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    const QString eighteen = QStringLiteral("0123456789qrstuvwx");
    const std::vector<Case> cases{
        {"start of a short line", QStringLiteral("needle here\nnext"), "needle",
         QStringLiteral("needle here")},
        {"exactly 16 before", sixteen + "needle\n", "needle", sixteen + "needle"},
        {"17 before", "x" + sixteen + "needle\n", "needle", "…" + sixteen + "needle"},
        {"30 into a long line",
         QStringLiteral("The harbour log of the season needle, records every tide\n"), "needle",
         QStringLiteral("…g of the season needle, records every ti…")},
        {"exactly 18 after, then the line break", "needle" + eighteen + "\n", "needle",
         "needle" + eighteen},
        {"19 after", "needle" + eighteen + "y\n", "needle", "needle" + eighteen + "…"},
        {"middle line, trimmed", QStringLiteral("first line\n   spaced needle  \nlast"), "needle",
         QStringLiteral("spaced needle")},
        {"CR LF line break", QStringLiteral("a needle\r\nnext line"), "needle",
         QStringLiteral("a needle")},
        {"never splits a surrogate pair", QStringLiteral(u"😀") + "bcdefghijklmnop" + "needle",
         "needle", "…bcdefghijklmnopneedle"},
    };
    // In the surrogate case the match starts at 17: two units of emoji and 15 letters. The window
    // would begin at 1, in the middle of the pair, so it moves on to 2 and keeps only the letters.
    for (const Case& c : cases) {
        const int at = int(c.text.indexOf(QLatin1String(c.needle)));
        ASSERT_GE(at, 0) << c.name;
        // The needles are plain ASCII, so their byte length is also their length in UTF-16 units.
        const TextRange match{at, int(qstrlen(c.needle))};
        EXPECT_EQ(findSnippet(c.text, match).toStdString(), c.expected.toStdString()) << c.name;
    }
}

TEST(FindSnippet, LineRangeIncludesTheLineBreak)
{
    const QString text = QStringLiteral("one\ntwo\r\nthree");
    EXPECT_EQ(lineRange(text, {0, 1}), (TextRange{0, 4}));
    // The carriage return and line feed both belong to the line: "two" starts at 4 and takes 3 + 2
    // = 5 units. The last line has no break and ends with the text.
    EXPECT_EQ(lineRange(text, {5, 1}), (TextRange{4, 5}));
    EXPECT_EQ(lineRange(text, {10, 2}), (TextRange{9, 5}));
    // A range over two lines takes both whole lines.
    EXPECT_EQ(lineRange(text, {2, 4}), (TextRange{0, 9}));
}

}  // namespace
}  // namespace quor
