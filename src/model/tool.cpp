/*
 * Keeps the text and icon name of each tool in one table indexed by the enum value. The accessors
 * read their row through info(), and toolFromRawValue() runs the mapping backwards by comparing
 * raw values, so these must stay distinct.
 */
#include "model/tool.h"

#include "io/paper_error.h"

namespace quor {

namespace {

struct ToolInfo {
    const char* raw;
    const char* symbol;
    const char* hint;  // the whole hint, or the fixed piece that the title follows
    bool hintNamesTool;
};

const ToolInfo& info(Tool tool)
{
    static const ToolInfo table[] = {
        {"选择", "cursorarrow", "拖动选择文字，按 ⌘C 复制", false},
        {"高亮", "highlighter", "在正文上拖动，为选中的文字添加", true},
        {"下划线", "underline", "在正文上拖动，为选中的文字添加", true},
        {"便签", "note.text", "点按页面，在当前位置添加", true},
        {"方框", "rectangle", "在页面上拖出一个矩形", false},
        {"文字", "character.textbox", "点按页面，在当前位置添加", true},
        {"日期", "calendar", "点按页面，在当前位置添加", true},
        {"签名", "signature", "在右侧手写签名，再点按页面放置", false},
        {"勾选", "checkmark", "点按页面，在当前位置添加", true},
    };
    // The index is the enum value, so rows must follow the declaration order of Tool: note is 3
    // and takes the fourth row. A new case needs its row at the same position.
    return table[static_cast<int>(tool)];
}

}  // namespace

QString rawValue(Tool tool)
{
    return QString::fromUtf8(info(tool).raw);
}

QString title(Tool tool)
{
    return localized(info(tool).raw);
}

QString symbol(Tool tool)
{
    return QString::fromUtf8(info(tool).symbol);
}

QString hint(Tool tool)
{
    const ToolInfo& i = info(tool);
    QString text = localized(i.hint);
    if (i.hintNamesTool)
        text += title(tool);
    return text;
}

std::optional<Tool> toolFromRawValue(const QString& raw)
{
    for (Tool tool : kAllTools) {
        if (rawValue(tool) == raw)
            return tool;
    }
    return std::nullopt;
}

}  // namespace quor
