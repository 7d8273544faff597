// The command table and the help texts.
#include "cli/command.h"

// The commands that render, encode or decode pictures (merge imports images; export) need Qt
// Gui; the light program, built with QUOR_CLI_LIGHT, leaves their entry points out (and so
// their code and Qt Gui).
#ifdef QUOR_CLI_LIGHT
#define QUOR_PICTURE_COMMAND(run) nullptr
#else
// The light variant discards its argument, so the table then holds no reference to runMerge or
// runExport and the program links without them.
#define QUOR_PICTURE_COMMAND(run) run
#endif

namespace quor::cli {

// The table is built on the first call and lives until the process ends, so references and
// pointers into it, such as findCommand's result, stay valid.
const std::vector<Command>& commands()
{
    // Entries are filled by position, in the order of Command's fields. In an option the first
    // flag means it takes a value and the second that it may repeat: "json" is a bare flag,
    // "pages" takes one value, "set" may be given many times. The option names must match the
    // strings the run functions look up, and a new option also has to be added to the synopsis and
    // details by hand.
    static const std::vector<Command> table = {
        {"info", "FILE [--json]", "显示页面、批注和目录",
         "显示 FILE 的页数；每页的显示尺寸（点）、旋转角度和裁剪框；每页的批注（工具和说明）；"
         "目录条目及其目标页。\n"
         "\n"
         "  --json    以 JSON 格式输出\n",
         {{"json", false}}, runInfo},
        {"find", "FILE QUERY", "查找文字",
         "在 FILE 中查找 QUERY，列出每一处匹配的页码和所在的一段文字。\n"
         "查找不区分大小写和全角半角。扫描件没有文字层时找不到内容。\n",
         {}, runFind},
        {"copy", "FILE TARGET [--pages LIST]", "写出经过校验的副本",
         "把 FILE 的全部页面，或 --pages 指定的页面，写成新文件 TARGET。\n"
         "副本写出前会重新读取并逐页校验；TARGET 已存在时不会覆盖。\n"
         "\n"
         "  --pages LIST   页码列表，例如 1-3, 5\n",
         {{"pages", true}}, runCopy},
        {"merge", "TARGET FILE...", "合并 PDF 和图片",
         "按顺序合并各个 FILE（PDF，或 png、jpg、jpeg、heic、heif 图片，每张图片一页），"
         "写成新文件 TARGET。TARGET 已存在时不会覆盖。\n",
         {}, QUOR_PICTURE_COMMAND(runMerge)},
        {"export", "FILE FOLDER --format FORMAT [--pages LIST] [--group N] [--dpi DPI]",
         "批量导出到新文件夹",
         "把 FILE 的页面导出到新文件夹 FOLDER（FOLDER 不能已存在）。\n"
         "\n"
         "  --format FORMAT   split    拆分 PDF，每 N 页一份（Part-0001.pdf …）\n"
         "                    png      每页一张 PNG 图片（Page-0001.png …）\n"
         "                    jpeg     每页一张 JPEG 图片（Page-0001.jpg …）\n"
         "                    text     文字层合并为 UTF-8 文本（Text.txt）\n"
         "                    ocr      识别扫描文字，生成可搜索 PDF（Searchable.pdf）\n"
         "                    compress 页面转为图片的压缩 PDF（Compressed.pdf）\n"
         "  --pages LIST      页码列表，例如 1-3, 5；默认全部页面\n"
         "  --group N         split 时每份的页数，默认 1\n"
         "  --dpi DPI         png、jpeg 的分辨率：72、144 或 300，默认 144\n"
         "\n"
         "按 Ctrl-C 可取消；取消或失败时不会留下目标文件夹或临时文件。\n",
         {{"format", true}, {"pages", true}, {"group", true}, {"dpi", true}}, QUOR_PICTURE_COMMAND(runExport)},
        {"fill", "FILE TARGET --set NAME=VALUE... [--values FILE.json]", "填写表单并写出副本",
         "按给定的值填写 FILE 中的表单域，写成经过校验的新文件 TARGET。TARGET 已存在时不会覆盖。\n"
         "表单域的名称和可选值可用 quor-cli info 查看。\n"
         "\n"
         "  --set NAME=VALUE   把名为 NAME 的表单域填为 VALUE，可重复给出\n"
         "  --values FILE      JSON 对象文件：{\"名称\": \"值\", …}；复选框可用 true 或 false\n"
         "\n"
         "复选框和单选按钮的值是它的选中状态名称（如 Yes），Off 表示不选。\n"
         "可多选的列表框：对同一名称重复 --set，每次选中一项；在 JSON 中写成数组，如 [\"a\", \"b\"]。\n"
         "名称不存在、值不在可选项中、文字超过长度限制或表单域只读时，不写出任何文件。\n",
         {{"set", true, true}, {"values", true}}, runFill},
    };
    return table;
}

// The match is exact and case-sensitive. The command found may have a null run in the light
// program, so that has to be checked before calling it.
const Command* findCommand(const QString& name)
{
    for (const Command& command : commands()) {
        if (name == QLatin1String(command.name)) {
            return &command;
        }
    }
    return nullptr;
}

QString generalHelp()
{
    QString text = QStringLiteral("用法：quor-cli <命令> [参数]\n\n命令：\n");
    for (const Command& command : commands()) {
        // Names are padded to 7 columns so the summaries line up: "info" gets three spaces,
        // "export" one, before the two fixed ones. A longer name would not be cut but would push
        // its summary out of line.
        text += QStringLiteral("  %1  %2\n")
                    .arg(QString::fromLatin1(command.name).leftJustified(7),
                         QString::fromUtf8(command.summary));
    }
    // These numbers repeat the values of ExitCode, with 130 and 143 being 128 plus signals 2 and
    // 15, so both places must change together.
    text += QStringLiteral(
        "\n运行 quor-cli <命令> --help 查看该命令的用法。\n"
        "退出码：0 成功；1 操作被拒绝或失败；2 命令行有误；130 或 143 已中断。\n");
    return text;
}

QString usageLine(const Command& command)
{
    // Both arguments go into one arg call, which fills the places in a single pass, so a percent
    // sign in the synopsis is not taken for a placeholder. No line feed is added.
    return QStringLiteral("用法：quor-cli %1 %2")
        .arg(QString::fromLatin1(command.name), QString::fromUtf8(command.synopsis));
}

QString commandHelp(const Command& command)
{
    // Each details text in the table ends with its own line feed, so the result needs none added.
    return usageLine(command) + QStringLiteral("\n\n") + QString::fromUtf8(command.details);
}

}  // namespace quor::cli
