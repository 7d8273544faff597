// Case- and width-insensitive matching and the mapping of matches back to original offsets.
#include "search/text_folding.h"

#include <gtest/gtest.h>

#include <vector>

namespace quor {
namespace {

TEST(TextFolding, FindsMatchesIgnoringCaseAndWidthAtOriginalOffsets)
{
    struct Case {
        const char16_t* text;
        const char16_t* query;
        std::vector<TextRange> expected;
    };
    const std::vector<Case> cases{
        {u"abc ＡＢＣ Abc aBc", u"ABC", {{0, 3}, {4, 3}, {8, 3}, {12, 3}}},
        {u"ABC", u"ａｂｃ", {{0, 3}}},
        {u"aaaa", u"aa", {{0, 2}, {2, 2}}},
        {u"aaa", u"aa", {{0, 2}}},
        // Folding that lengthens a character: offsets after it still point into the original.
        {u"Straße", u"STRASSE", {{0, 6}}},
        {u"ßßx", u"x", {{2, 1}}},
        {u"ẞ und ß", u"ss", {{0, 1}, {6, 1}}},
        {u"ﬁle FILE", u"ﬁ", {{0, 1}, {4, 2}}},
        // A query never matches half of a folded character.
        {u"ß", u"s", {}},
        {u"İ", u"i", {}},
        // Characters outside the basic plane fold as one character of two units.
        {u"a\U00010400b\U00010428", u"\U00010428", {{1, 2}, {4, 2}}},
        // Width forms beyond letters: ideographic space, half-width katakana, full-width digits.
        {u"第１２３页　共５页", u"123页 共5", {{1, 7}}},
        {u"ｶﾀｶﾅ", u"カタカナ", {{0, 4}}},
        {u"text", u"", {}},
        {u"ab", u"abc", {}},
        {u"", u"a", {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QString query = QString::fromUtf16(c.query);
        EXPECT_EQ(findAllFolded(text, query), c.expected)
            << text.toStdString() << " / " << query.toStdString();
    }
}

TEST(TextFolding, OriginalRangeRefusesRangesThatCutACharacter)
{
    const FoldedText folded(QStringLiteral(u"aßb"));  // folds to "assb"
    ASSERT_EQ(folded.folded(), QStringLiteral("assb"));
    EXPECT_EQ(folded.originalRange(0, 4), (TextRange{0, 3}));
    EXPECT_EQ(folded.originalRange(1, 3), (TextRange{1, 1}));
    EXPECT_EQ(folded.originalRange(3, 4), (TextRange{2, 1}));
    EXPECT_FALSE(folded.originalRange(1, 2).has_value());
    EXPECT_FALSE(folded.originalRange(2, 4).has_value());
    EXPECT_FALSE(folded.originalRange(0, 5).has_value());
}

}  // namespace
}  // namespace quor
