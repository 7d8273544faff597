// Choosing the recognition model of a page from a sample of its text, and pages read with
// either model.
#include "engine/ocr/page_script.h"

#include "ocr_fixture.h"
#include "support/recognised_copy.h"
#include "support/scanned_text.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"

#include <gtest/gtest.h>

namespace quor::ocr {
namespace {

TEST(PageScript, ChineseWithLatinWordsIsChineseAndLatinOrNoLettersIsNot)
{
    const struct {
        const char* sample;
        bool chinese;
    } cases[] = {
        {"清晨的海港还笼罩在薄雾之中", true},
        // Names, numbers and abbreviations among Chinese text.
        {"在Linux上使用Qt构建界面", true},
        {"2026年发布PDF版本1.2", true},
        // One Chinese character per three Latin letters still reads as Chinese, fewer does not.
        {"海abc", true},
        {"海abcd", false},
        {"Thequickbrownfoxjumpsoverthelazydog", false},
        // A stray character the Chinese model makes of a Latin glyph does not carry the page.
        {"Theharbourwasstill一wrappedinmist", false},
        {"", false},
        {"1234，。；-", false},
        // A character outside the basic plane counts once, as one Chinese character.
        {"\xF0\xA0\x80\x80" "ab", true},
        {"\xF0\xA0\x80\x80" "abcd", false},
    };
    for (const auto& c : cases) {
        const QString sample = QString::fromUtf8(c.sample);
        EXPECT_EQ(readsAsChinese(sample), c.chinese) << c.sample;
        // A line of Latin text holds Latin letters: no letters at all is neither.
        EXPECT_EQ(readsAsLatin(sample), !c.chinese && sample.contains(QLatin1Char('a'))) << c.sample;
    }
}

// The whole recognition on pages of one script and of both: each line comes out as typed,
// Chinese without spaces between its characters, whichever model the page was given.
TEST(PageScript, PagesOfEitherScriptAndOfBothReadAsTyped)
{
    const QStringList cases[] = {
        {QStringLiteral("The harbour was still wrapped in mist."),
         QStringLiteral("Dock workers began to unload the boats.")},
        // Latin lines are the longest: English reads the page, Chinese its Chinese line.
        {QStringLiteral("The harbour was still wrapped in mist when the boats came in."),
         QStringLiteral("Dock workers began to unload crates of fresh fish."),
         QStringLiteral("海港灯塔的光")},
        // Chinese lines are the longest: the Chinese model reads the page, English its
        // English line.
        {QStringLiteral("清晨的海港还笼罩在薄雾之中，灯塔的光扫过水面。"),
         QStringLiteral("引航员仔细观察着水深和潮汐的变化。"), QStringLiteral("The lamp is lit again.")},
    };
    for (const QStringList& lines : cases) {
        SCOPED_TRACE(lines.join(QLatin1Char('/')).toStdString());
        const auto copy = test::recognisedCopy(
            test::imageOnlyPdf(test::scannedText(QSizeF(595, 260), lines, 200, 200), 0));
        ASSERT_TRUE(copy);
        const QString text = copy->pageAt(0)->string();
        for (const QString& line : lines) {
            EXPECT_TRUE(text.contains(line)) << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace quor::ocr
