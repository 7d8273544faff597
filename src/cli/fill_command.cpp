// quor-cli fill: fills in form fields and writes a verified copy. Values come from a JSON
// object file (--values) and then from --set NAME=VALUE, a later value for the same field
// replacing an earlier one. Every value is set through the session, as the window sets it;
// the first refusal ends the command before anything is written.
#include "cli/command.h"
#include "cli/command_support.h"
#include "cli/console.h"
#include "engine/pdf_form.h"
#include "io/paper_error.h"
#include "model/document_session.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>
#include <vector>

namespace quor::cli {

namespace {

using Assignments = std::vector<std::pair<QString, QString>>;

void assign(Assignments& list, const QString& name, const QString& value)
{
    for (auto& entry : list) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    list.emplace_back(name, value);
}

// A check box's true is its on state; false, and anything for another kind, as written.
QString jsonValue(const QJsonValue& value, const QString& name, const std::vector<PDFFormField>& fields)
{
    if (!value.isBool())
        return value.isString() ? value.toString() : value.toVariant().toString();
    if (!value.toBool())
        return QStringLiteral("Off");
    for (const PDFFormField& field : fields) {
        if (field.name == name && !field.options.empty() && field.type == FormFieldType::CheckBox)
            return field.options.front();
    }
    return QStringLiteral("true");
}

Assignments readValues(const QString& path, const std::vector<PDFFormField>& fields)
{
    QFile file(path);
    QJsonParseError error{};
    QJsonDocument json;
    if (file.open(QIODevice::ReadOnly))
        json = QJsonDocument::fromJson(file.readAll(), &error);
    if (!file.isOpen() || error.error != QJsonParseError::NoError || !json.isObject())
        throw PaperError(QStringLiteral("无法读取取值文件“%1”，它应是一个 JSON 对象。").arg(fileName(path)));
    Assignments list;
    const QJsonObject object = json.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        assign(list, it.key(), jsonValue(it.value(), it.key(), fields));
    return list;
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

    const std::unique_ptr<DocumentSession> session = openSession(args.positional[0]);
    if (const auto path = args.value("values"))
        list = readValues(*path, formFields(*session->document()));
    for (const QString& set : args.values("set")) {
        const qsizetype equals = set.indexOf(QLatin1Char('='));
        assign(list, set.left(equals), set.mid(equals + 1));
    }
    std::vector<FieldValue> values;
    for (const auto& [name, value] : list)
        values.push_back({name, value});
    session->setFieldValues(values);
    stopIfInterrupted(context);
    session->writeCopy(target);
    printOut(QStringLiteral("已填写 %1 个表单域，已导出「%2」").arg(qlonglong(list.size())).arg(fileName(target)));
    return exitSuccess;
}

}  // namespace quor::cli
