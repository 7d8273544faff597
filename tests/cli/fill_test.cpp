// quor-cli fill and the form fields of info: a filled, verified copy; every refusal explains
// itself in Chinese, exits with 1 and writes nothing.
#include "cli/cli_runner.h"
#include "support/form_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace quor::test {
namespace {

const char* const kForm = "012-libreoffice-form/libreoffice-form.pdf";

std::map<QString, QJsonObject> fieldsOf(const QString& path)
{
    std::map<QString, QJsonObject> fields;
    for (const QJsonValue& f : infoJson(path)["fields"].toArray())
        fields[f.toObject()["name"].toString()] = f.toObject();
    return fields;
}

TEST(CliFill, InfoListsFieldsAndFillWritesAVerifiedCopy)
{
    auto fields = fieldsOf(corpusFile(kForm));
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields["First Name"]["type"].toString(), QStringLiteral("text"));
    EXPECT_EQ(fields["First Name"]["value"].toString(), QStringLiteral("Alice"));
    EXPECT_EQ(fields["female"]["type"].toString(), QStringLiteral("radio"));
    EXPECT_EQ(fields["Nationality"]["options"].toArray().size(), 7);
    EXPECT_TRUE(fields["First Name_2"]["multiLine"].toBool());

    QTemporaryDir dir;
    writeFile(dir.filePath("values.json"), R"({"gdpr": true, "Last Name": "Li", "Birthday": "2000-01-01"})");
    const CliRun run = runCli({"fill", corpusFile(kForm), dir.filePath("filled.pdf"), "--set", "First Name=张三",
                               "--set=Nationality=French", "--values", dir.filePath("values.json"), "--set",
                               "Last Name=李 Li"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("已填写 5 个表单域，已导出「filled.pdf」\n"));
    fields = fieldsOf(dir.filePath("filled.pdf"));
    EXPECT_EQ(fields["First Name"]["value"].toString(), QStringLiteral("张三"));
    EXPECT_EQ(fields["Nationality"]["value"].toString(), QStringLiteral("French"));
    EXPECT_EQ(fields["gdpr"]["value"].toString(), QStringLiteral("Yes"));
    EXPECT_EQ(fields["Last Name"]["value"].toString(), QStringLiteral("李 Li")) << "--set replaces --values";
    EXPECT_EQ(fields["Birthday"]["value"].toString(), QStringLiteral("2000-01-01"));
}

TEST(CliFill, RefusalsExitWithAReasonAndWriteNothing)
{
    QTemporaryDir dir;
    const QString form = dir.filePath("form.pdf");
    writeFile(form, formFixture());
    writeFile(dir.filePath("bad.json"), "[1, 2]");
    const QString target = dir.filePath("out.pdf");
    const std::tuple<QStringList, int, QString> cases[] = {
        {{"--set", "nobody=x"}, 1, QStringLiteral("没有名为“nobody”的表单域。\n")},
        {{"--set", "city=深圳"}, 1, QStringLiteral("“深圳”不是表单域“city”的可选值。\n")},
        {{"--set", "comb=1234567"}, 1, QStringLiteral("表单域“comb”最多只能填写 6 个字符。\n")},
        {{"--set", "locked=x"}, 1, QStringLiteral("表单域“locked”是只读的，不能填写。\n")},
        // One refused value among good ones: nothing at all is written.
        {{"--set", "notes=好", "--set", "amount=123456789"}, 1, QStringLiteral("表单域“amount”最多只能填写 8 个字符。\n")},
        {{"--values", dir.filePath("bad.json")}, 1, QStringLiteral("无法读取取值文件“bad.json”，它应是一个 JSON 对象。\n")},
        {{"--set", "novalue"}, 2, QString()},
        {{}, 2, QString()},
    };
    for (const auto& [extra, code, message] : cases) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        const CliRun run = runCli(QStringList{"fill", form, target} + extra);
        EXPECT_EQ(run.exitCode, code);
        if (!message.isEmpty())
            EXPECT_EQ(run.err, message);
        else
            EXPECT_FALSE(run.err.isEmpty());
        EXPECT_EQ(entries(dir.path()), (QStringList{"bad.json", "form.pdf"}));
    }
}

// A multi-select list box takes --set once per option, or a JSON array; an option it does not
// have is refused by name.
TEST(CliFill, MultiSelectListsTakeSeveralOptions)
{
    QTemporaryDir dir;
    const QString form = dir.filePath("lists.pdf");
    writeFile(form, choiceListForm());
    writeFile(dir.filePath("values.json"), R"({"langs": ["zh", "en"], "size": "L"})");
    const struct {
        QStringList extra;
        std::vector<QString> langs;
    } cases[] = {
        {{"--set", "langs=en", "--set", "langs=中文"}, {"en", "zh"}},
        {{"--values", dir.filePath("values.json")}, {"en", "zh"}},
        // --set replaces what --values gave, and adds to its own earlier options.
        {{"--values", dir.filePath("values.json"), "--set", "langs=fr"}, {"fr"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.join(' ').toStdString());
        const QString target = dir.filePath(QStringLiteral("out%1.pdf").arg(++n));
        const CliRun run = runCli(QStringList{"fill", form, target} + c.extra);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject langs = fieldsOf(target)["langs"];
        std::vector<QString> values;
        for (const QJsonValue& v : langs["values"].toArray())
            values.push_back(v.toString());
        EXPECT_EQ(values, c.langs);
    }
    const CliRun refused = runCli({"fill", form, dir.filePath("no.pdf"), "--set", "langs=en", "--set", "langs=de"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, QStringLiteral("“de”不是表单域“langs”的可选值。\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath("no.pdf")));
}

// fontconfig's answers are kept in the user's cache folder: a later fill reads them there
// (as long as fontconfig's configuration is as it was) and draws the same bytes; an answer that
// cannot be loaded any more is asked of fontconfig again.
TEST(CliFill, FontconfigsAnswersAreKeptForTheNextFill)
{
    QTemporaryDir dir;
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    const bool hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
    const QString form = dir.filePath("form.pdf");
    writeFile(form, formFixture());
    auto fill = [&](const QString& name) {
        const CliRun run = runCli({"fill", form, dir.filePath(name), "--set", "notes=春眠不觉晓 spring"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto rewriteRecord = [&](const std::function<QByteArray(QByteArray)>& change) {
        QFile file(dir.filePath("cache/quor/fontconfig-matches"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray text = change(file.readAll());
        file.resize(0);
        file.write(text);
    };
    const QByteArray first = fill("first.pdf");
    ASSERT_TRUE(first.contains("NotoSansCJKsc-Regular"));
    QByteArray record;
    rewriteRecord([&](QByteArray text) { return record = text; });
    // "match", the name, the face's index in its file, the file.
    const qsizetype answer = record.indexOf("match\tPingFangSC-Regular\t");
    ASSERT_GE(answer, 0) << record.toStdString();
    const QList<QByteArray> fields = record.mid(answer, record.indexOf('\n', answer) - answer).split('\t');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fill("second.pdf"), first);

    // Another face of the same file given as the answer: the record is what the fill used.
    rewriteRecord([&](QByteArray text) {
        return text.replace(fields.join('\t'), "match\tPingFangSC-Regular\t0\t" + fields[3]);
    });
    const QByteArray other = fill("third.pdf");
    EXPECT_FALSE(other.contains("NotoSansCJKsc-Regular"));
    EXPECT_TRUE(other.contains("NotoSansCJKjp-Regular"));
    // An answer whose file is gone: fontconfig is asked again.
    rewriteRecord([&](QByteArray text) {
        return text.replace("match\tPingFangSC-Regular\t0\t" + fields[3], "match\tPingFangSC-Regular\t2\t/gone.otf");
    });
    EXPECT_EQ(fill("fourth.pdf"), first);
    if (hadCache)
        qputenv("XDG_CACHE_HOME", oldCache);
    else
        qunsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace quor::test
