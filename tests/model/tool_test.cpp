// Tools by raw value, and hints that name the tool.
#include "model/tool.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(Tool, HintsThatNameTheToolEndWithItsTitle)
{
    EXPECT_EQ(hint(Tool::highlight), QString("在正文上拖动，为选中的文字添加高亮"));
    EXPECT_EQ(hint(Tool::underline), QString("在正文上拖动，为选中的文字添加下划线"));
    EXPECT_EQ(hint(Tool::date), QString("点按页面，在当前位置添加日期"));
    EXPECT_EQ(hint(Tool::check), QString("点按页面，在当前位置添加勾选"));
    EXPECT_EQ(hint(Tool::box), QString("在页面上拖出一个矩形"));
    EXPECT_EQ(hint(Tool::textSelect), QString("拖动选择文字，按 ⌘C 复制"));
}

TEST(Tool, BuiltOnlyFromAnExactRawValue)
{
    for (Tool tool : kAllTools) {
        EXPECT_EQ(toolFromRawValue(rawValue(tool)), tool);
        // Title and raw value are the same string here, so rewording a title also changes which
        // strings toolFromRawValue accepts.
        EXPECT_EQ(title(tool), rawValue(tool));
    }
    // Near misses stay rejected: the lookup neither trims the trailing space nor accepts an
    // enumerator's own spelling, and an empty string yields no tool.
    for (const char* other : {"", "highlight", "高亮 ", "页面整理", "签"})
        EXPECT_FALSE(toolFromRawValue(QString::fromUtf8(other))) << other;
}

}  // namespace
}  // namespace quor
