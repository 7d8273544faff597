// quor-cli fill: fills in form fields and writes a verified copy. Values come from a JSON
// object file (--values) and then from --set NAME=VALUE, a later value for the same field
// replacing an earlier one. A multi-select list box takes several options: a JSON array, or
// --set NAME=VALUE given once for each option. Every value is set through the session, as the
// window sets it; the first refusal ends the command before anything is written.
#include "cli/command.h"
#include "cli/command_support.h"
#include "cli/console.h"
#include "engine/font_match_record.h"
#include "engine/fontconfig_loading.h"
#include "engine/pdf_form.h"
#include "engine/text_metrics.h"
#include "io/paper_error.h"
#include "model/document_session.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace quor::cli {

namespace {

using Assignments = std::vector<FieldValue>;

void assign(Assignments& list, FieldValue value)
{
    for (FieldValue& entry : list) {
        if (entry.name == value.name) {
            entry = std::move(value);
            return;
        }
    }
    list.push_back(std::move(value));
}

// The document's fields, listed the first time they are asked for: most fills never ask (only a
// check box's JSON true and a --set given twice need them), and the fill reads the widgets itself.
using FieldList = std::function<const std::vector<PDFFormField>&()>;

bool isMultiSelect(const QString& name, const std::vector<PDFFormField>& fields)
{
    return std::any_of(fields.begin(), fields.end(),
                       [&](const PDFFormField& field) { return field.name == name && field.multiSelect; });
}

// A check box's true is its on state; false, and anything for another kind, as written.
QString jsonValue(const QJsonValue& value, const QString& name, const FieldList& fields)
{
    if (!value.isBool())
        return value.isString() ? value.toString() : value.toVariant().toString();
    if (!value.toBool())
        return QStringLiteral("Off");
    for (const PDFFormField& field : fields()) {
        if (field.name == name && !field.options.empty() && field.type == FormFieldType::CheckBox)
            return field.options.front();
    }
    return QStringLiteral("true");
}

Assignments readValues(const QString& path, const FieldList& fields)
{
    QFile file(path);
    QJsonParseError error{};
    QJsonDocument json;
    if (file.open(QIODevice::ReadOnly))
        json = QJsonDocument::fromJson(file.readAll(), &error);
    if (!file.isOpen() || error.error != QJsonParseError::NoError || !json.isObject())
        throw PaperError(QStringLiteral("无法读取取值文件“%1”，它应是一个 JSON 对象。").arg(fileName(path)));
    // An object's names are unique: each is one assignment.
    Assignments list;
    const QJsonObject object = json.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isArray()) {
            std::vector<QString> choices;
            for (const QJsonValue& item : it.value().toArray())
                choices.push_back(jsonValue(item, it.key(), fields));
            list.push_back({it.key(), QString(), std::move(choices)});
        } else {
            list.push_back({it.key(), jsonValue(it.value(), it.key(), fields), std::nullopt});
        }
    }
    return list;
}

bool beyondLatin1(const Assignments& list)
{
    auto wide = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    };
    return std::any_of(list.begin(), list.end(), [&](const FieldValue& value) {
        return wide(value.value) || (value.choices && std::any_of(value.choices->begin(), value.choices->end(), wide));
    });
}

}  // namespace

int runFill(const Arguments& args, const CommandContext& context)
{
    requirePositional(args, {"FILE", "TARGET"});
    const QString& target = args.positional[1];
    Assignments list;
    for (const QString& set : args.values("set")) {
        const qsizetype equals = set.indexOf(QLatin1Char('='));
        if (equals <= 0)
            throw UsageError(QStringLiteral("--set 的格式应为 NAME=VALUE：%1").arg(set));
    }
    if (!args.has("set") && !args.has("values"))
        throw UsageError(QStringLiteral("请用 --set 或 --values 给出要填写的值。"));

    // Values are laid out in fonts fontconfig finds: answers it gave before are kept in a
    // record that says whether they still hold; otherwise its configuration is read on the
    // second core while the document is read and the fields are found.
    FontMatchRecord::use();
    FontconfigLoading fontconfig;
    std::unique_ptr<DocumentSession> session = openSession(args.positional[0]);
    std::optional<std::vector<PDFFormField>> fields;
    auto listed = [&]() -> const std::vector<PDFFormField>& {
        if (!fields)
            fields = formFields(*session->document());
        return *fields;
    };
    if (const auto path = args.value("values"))
        list = readValues(*path, listed);
    // --set given again for a multi-select list box adds an option; for another field the
    // later value replaces the earlier one.
    std::vector<QString> setNames;
    for (const QString& set : args.values("set")) {
        const qsizetype equals = set.indexOf(QLatin1Char('='));
        const QString name = set.left(equals);
        const QString value = set.mid(equals + 1);
        const bool again = std::find(setNames.begin(), setNames.end(), name) != setNames.end();
        setNames.push_back(name);
        if (again && isMultiSelect(name, listed())) {
            for (FieldValue& entry : list) {
                if (entry.name != name)
                    continue;
                if (!entry.choices)
                    entry.choices = std::vector<QString>{entry.value};
                entry.choices->push_back(value);
            }
            continue;
        }
        assign(list, {name, value, std::nullopt});
    }
    // The font that text a field's own font lacks is written in (Chinese) is looked up there
    // too, while the fields are looked up and their old values kept for undo. (A value beyond
    // Latin-1 for a check box, one of its state names, looks it up for nothing: the second
    // core's time, not the fill's.)
    std::optional<FontconfigLoading> writtenFont;
    if (beyondLatin1(list))
        writtenFont.emplace(QStringList{QString::fromLatin1(kWrittenFontName)});
    session->setFieldValues(list);
    stopIfInterrupted(context);
    session->writeCopy(target);
    keepUntilExit(std::move(session));
    printOut(QStringLiteral("已填写 %1 个表单域，已导出「%2」").arg(qlonglong(list.size())).arg(fileName(target)));
    return exitSuccess;
}

}  // namespace quor::cli
