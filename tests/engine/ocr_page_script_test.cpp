// Choosing the recognition model of a page from a sample of its text.
#include "engine/ocr/page_script.h"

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
        EXPECT_EQ(readsAsChinese(QString::fromUtf8(c.sample)), c.chinese) << c.sample;
    }
}

}  // namespace
}  // namespace quor::ocr
