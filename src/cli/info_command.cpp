// quor-cli info: what the window shows about a document: its pages (displayed size, rotation,
// crop box), the listed marks of each page (tool and caption) and the outline with the page
// each entry leads to. Printed as text, or as JSON with --json.
#include "cli/command.h"
#include "cli/command_support.h"
#include "cli/console.h"
#include "engine/pdf_document.h"
#include "engine/pdf_form.h"
#include "engine/pdf_page.h"
#include "model/document_session.h"
#include "model/page_geometry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace quor::cli {

namespace {

// The tool's case name, the stable key used in JSON output.
const char* toolKey(Tool tool)
{
    // There is no default label, so a compiler with switch warnings on can point out a tool added
    // to the enum but not here. Such a value would leave the switch and get the empty key.
    switch (tool) {
    case Tool::textSelect: return "textSelect";
    case Tool::highlight: return "highlight";
    case Tool::underline: return "underline";
    case Tool::note: return "note";
    case Tool::box: return "box";
    case Tool::text: return "text";
    case Tool::date: return "date";
    case Tool::sign: return "sign";
    case Tool::check: return "check";
    }
    return "";
}

// Points rounded to hundredths: the engine stores boxes in single precision.
double rounded(double value)
{
    // 595.2756 becomes 59527.56, then 59528, then 595.28. A tiny negative such as -0.001 rounds to
    // -0.0, which compares equal to 0.0 and is replaced by plain zero.
    const double result = std::round(value * 100.0) / 100.0;
    return result == 0.0 ? 0.0 : result;  // no "-0"
}

// Without trailing zeros or point: 612 rather than 612.00, 10.5 rather than 10.50. Done by hand:
// a regular expression costs a pattern compilation per call, a tenth of the command's time.
QString number(double value)
{
    // The fixed two decimals guarantee a point, so the loop cannot eat zeros of the whole part:
    // 100 gives "100.00", then "100.", then "100". Rounding first also keeps "-0.00" from
    // appearing.
    QString text = QString::number(rounded(value), 'f', 2);
    while (text.endsWith(u'0')) {
        text.chop(1);
    }
    if (text.endsWith(u'.')) {
        text.chop(1);
    }
    return text;
}

// The marks are borrowed pointers, not copies, so a PageInfo must not be used after the session it
// was built from is gone.
struct PageInfo {
    QSizeF size;
    int rotation = 0;
    QRectF crop;
    std::vector<const Mark*> marks;
};

struct OutlineEntry {
    QString title;
    int page = 0;  // 1-based; 0 when the target page is no longer in the document
    int depth = 0;
};

// Both output formats are built from this one snapshot, so a value added here has to be written
// out in asText and asJson separately.
struct DocumentInfo {
    std::vector<PageInfo> pages;
    std::vector<OutlineEntry> outline;
    std::vector<PDFFormField> fields;
};

// Pages come first because marks are then sorted into them by index. Within a page, marks keep the
// order in which the session lists them.
DocumentInfo describe(const DocumentSession& session)
{
    DocumentInfo info;
    for (const auto& wrapper : session.pages()) {
        const PDFPage& page = *wrapper->pdf();
        info.pages.push_back({displayedSize(page), page.rotation(), paperBounds(page), {}});
    }
    for (const Mark& mark : session.marks()) {
        // Page numbers start at 1. A mark with number 0 gives -1, which the cast turns into a huge
        // index, so the single comparison below drops marks before the first page as well as after
        // the last.
        const std::size_t index = static_cast<std::size_t>(mark.pageNumber - 1);
        if (index < info.pages.size()) {
            info.pages[index].marks.push_back(&mark);
        }
    }
    for (const Chapter& chapter : session.chapters()) {
        // An entry without a page gets -1 and so ends up with page 0, the value both formats test
        // for; the first page has index 0 and is stored as 1.
        const int index = chapter.page ? session.document()->indexForPage(*chapter.page) : -1;
        info.outline.push_back({chapter.title, index + 1, chapter.depth});
    }
    info.fields = formFields(*session.document());
    return info;
}

// Keeps every item of the text output on its own line. A whole run of breaks becomes one space, so
// "a\r\n\r\nb" turns into "a b". The pattern is static, so it is compiled once however many titles
// and captions pass through.
QString oneLine(QString text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
    return text.replace(breaks, QStringLiteral(" "));
}

QString asText(const DocumentInfo& info, const QString& path)
{
    QString out = QStringLiteral("文件：%1\n页数：%2\n").arg(fileName(path)).arg(info.pages.size());
    for (std::size_t i = 0; i < info.pages.size(); ++i) {
        const PageInfo& page = info.pages[i];
        // Each arg call fills the lowest markers still left, so the order of the calls must follow
        // the marker numbers: page, size, rotation, crop box.
        out += QStringLiteral("第 %1 页：%2 × %3 点，旋转 %4°，裁剪框 (%5, %6, %7, %8)\n")
                   .arg(i + 1)
                   .arg(number(page.size.width()), number(page.size.height()))
                   .arg(page.rotation)
                   .arg(number(page.crop.x()), number(page.crop.y()), number(page.crop.width()),
                        number(page.crop.height()));
        for (const Mark* mark : page.marks) {
            // Tool title and caption go in through one arg call, so a "%1" inside a caption stays
            // as written and is not taken for a marker.
            out += QStringLiteral("  %1：%2\n").arg(title(mark->tool()), oneLine(mark->caption()));
        }
    }
    if (info.outline.empty()) {
        out += QStringLiteral("目录：无\n");
    } else {
        out += QStringLiteral("目录：\n");
        for (const OutlineEntry& entry : info.outline) {
            // Depth 0 is indented by two spaces, which sets top entries below the heading; depth 2
            // gets six.
            out += QString(2 * (entry.depth + 1), QLatin1Char(' '));
            out += entry.page > 0 ? QStringLiteral("%1（第 %2 页）\n").arg(oneLine(entry.title)).arg(entry.page)
                                  : QStringLiteral("%1\n").arg(oneLine(entry.title));
        }
    }
    // Without fields the section is left out entirely, whereas a missing outline is stated in a
    // line of its own.
    if (!info.fields.empty()) {
        out += QStringLiteral("表单域：\n");
        for (const PDFFormField& field : info.fields) {
            out += QStringLiteral("  %1（%2，第 %3 页）：%4%5\n")
                       .arg(oneLine(field.name), formFieldTypeName(field.type))
                       .arg(field.pageIndex + 1)
                       .arg(oneLine(field.value), field.readOnly ? QStringLiteral("（只读）") : QString());
        }
    }
    return out;
}

// Names and values are passed on unchanged, line breaks included, because JSON escapes them; only
// the text output flattens them. The page is counted from 1 here too, and the bounds are rounded
// like every other box.
QJsonObject fieldJson(const PDFFormField& field)
{
    QJsonArray options;
    for (const QString& option : field.options) {
        options.append(option);
    }
    QJsonArray values;
    for (const QString& value : field.values)
        values.append(value);
    return QJsonObject{
        {"name", field.name},
        {"type", formFieldTypeName(field.type)},
        {"page", field.pageIndex + 1},
        {"value", field.value},
        {"options", options},
        {"values", values},
        {"readOnly", field.readOnly},
        {"required", field.required},
        {"multiLine", field.multiLine},
        {"comb", field.comb},
        {"multiSelect", field.multiSelect},
        {"rotation", field.rotation},
        {"maxLength", field.maxLength},
        {"bounds", QJsonObject{{"x", rounded(field.bounds.x())},
                               {"y", rounded(field.bounds.y())},
                               {"width", rounded(field.bounds.width())},
                               {"height", rounded(field.bounds.height())}}},
    };
}

QString asJson(const DocumentInfo& info, const QString& path)
{
    QJsonArray pages;
    for (std::size_t i = 0; i < info.pages.size(); ++i) {
        const PageInfo& page = info.pages[i];
        QJsonArray marks;
        for (const Mark* mark : page.marks) {
            // The tool is given twice: a fixed key for scripts to compare, and the title that the
            // text output shows.
            marks.append(QJsonObject{{"tool", QString::fromLatin1(toolKey(mark->tool()))},
                                     {"toolTitle", title(mark->tool())},
                                     {"type", mark->type()},
                                     {"caption", mark->caption()}});
        }
        // The index is converted to qint64 because QJsonValue has no constructor for std::size_t
        // and the call would be ambiguous.
        pages.append(QJsonObject{
            {"number", qint64(i) + 1},
            {"width", rounded(page.size.width())},
            {"height", rounded(page.size.height())},
            {"rotation", page.rotation},
            {"cropBox", QJsonObject{{"x", rounded(page.crop.x())},
                                    {"y", rounded(page.crop.y())},
                                    {"width", rounded(page.crop.width())},
                                    {"height", rounded(page.crop.height())}}},
            {"marks", marks},
        });
    }
    QJsonArray outline;
    for (const OutlineEntry& entry : info.outline) {
        // A default QJsonValue is null, so an entry that leads nowhere still has its "page" key,
        // with null instead of a number.
        outline.append(QJsonObject{{"title", entry.title},
                                   {"page", entry.page > 0 ? QJsonValue(entry.page) : QJsonValue()},
                                   {"depth", entry.depth}});
    }
    QJsonArray fields;
    for (const PDFFormField& field : info.fields) {
        fields.append(fieldJson(field));
    }
    // QJsonObject keeps its keys sorted, so the output starts with "fields" and "file" whatever
    // order is used here. The path is written as it was given, while the text output shows only
    // the file name.
    const QJsonObject root{{"file", path},
                           {"pageCount", qint64(info.pages.size())},
                           {"pages", pages},
                           {"outline", outline},
                           {"fields", fields}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

}  // namespace

// The session stays alive until the function returns because the collected info points at its
// marks. The interrupt check stands between collecting and writing, so a cancel noticed there
// leaves no output behind.
int runInfo(const Arguments& args, const CommandContext& context)
{
    requirePositional(args, {"FILE"});
    const QString path = args.positional[0];
    const std::unique_ptr<DocumentSession> session = openSession(path);
    const DocumentInfo info = describe(*session);
    stopIfInterrupted(context);
    writeOut(args.has("json") ? asJson(info, path) : asText(info, path));
    return exitSuccess;
}

}  // namespace quor::cli
