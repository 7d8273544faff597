// Form fields: the corpus forms list every field with its type and value; filled Chinese and
// Latin text, a check box and a choice read back from the written bytes (engine and qpdf) and
// draw the same text at the same place in poppler and MuPDF's own command-line renderer; the
// generated fixture shows comb, multi-line, automatic size, right alignment and max length.
#include "written_text_viewers.h"

#include "engine/pdf_document.h"
#include "engine/pdf_form.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"
#include "support/form_fixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>

namespace quor {
namespace {

constexpr double kScale = 4;  // 288 dpi: one point is four pixels

const PDFFormField* find(const std::vector<PDFFormField>& fields, const QString& name)
{
    for (const PDFFormField& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// The box of the ink (grey below 160) inside rect, in pixels; empty when there is none.
QRect inkBox(const QImage& image, const QRect& rect)
{
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The inside of a widget (its border left out), in pixels of a page render.
QRect inside(const QRectF& bounds, double pageHeight, double scale)
{
    return test::toPixels(bounds.adjusted(2, 2, -2, -2), pageHeight, scale);
}

QImage mutoolRender(const QString& pdf, int page, int dpi)
{
    const QString out = pdf + QStringLiteral("-mutool-%1.png").arg(page);
    QProcess process;
    process.start(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                             QString::number(dpi), QStringLiteral("-o"), out, pdf, QString::number(page)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    return QImage(out).convertToFormat(QImage::Format_RGB888);
}

// Field values as qpdf reads them from the file: full name -> value (names without the slash).
std::map<QString, QString> qpdfValues(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=acroform"), pdf});
    process.waitForFinished(60000);
    const QJsonObject form = QJsonDocument::fromJson(process.readAllStandardOutput()).object()["acroform"].toObject();
    std::map<QString, QString> values;
    for (const QJsonValue& f : form["fields"].toArray()) {
        const QJsonObject o = f.toObject();
        QString value = o["value"].toString();
        if (value.startsWith(QStringLiteral("u:")))
            value = value.mid(2);
        if (value.startsWith(QLatin1Char('/')))
            value = value.mid(1);
        values[o["fullname"].toString()] = value;
    }
    return values;
}

struct ListedField {
    const char* name;
    FormFieldType type;
    const char* value;
    bool multiLine;
    std::vector<QString> options;
};

TEST(FormFields, CorpusFormsListEveryFieldWithItsTypeAndValue)
{
    const std::vector<std::pair<QString, std::vector<ListedField>>> cases = {
        {QStringLiteral("010-pdflatex-forms/pdflatex-forms.pdf"),
         {{"Name", FormFieldType::Text, "", false, {}},
          {"Check", FormFieldType::CheckBox, "Off", false, {QStringLiteral("Yes")}},
          {"Submit", FormFieldType::PushButton, "", false, {}}}},
        {QStringLiteral("012-libreoffice-form/libreoffice-form.pdf"),
         {{"Last Name", FormFieldType::Text, "", false, {}},
          {"First Name", FormFieldType::Text, "Alice", false, {}},
          {"Birthday", FormFieldType::Text, "", false, {}},
          {"female", FormFieldType::RadioButton, "Off", false, {QStringLiteral("1"), QStringLiteral("2")}},
          {"Nationality", FormFieldType::ComboBox, "", false,
           {"Unknown", "German", "Indonesian", "US-American", "French", "Spanish", "Italian"}},
          {"gdpr", FormFieldType::CheckBox, "Off", false, {QStringLiteral("Yes")}},
          {"other", FormFieldType::CheckBox, "Off", false, {QStringLiteral("Yes")}},
          {"First Name_2", FormFieldType::Text, "Bob", true, {}}}},
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(file.toStdString());
        auto document = test::openCorpus(file);
        ASSERT_TRUE(document);
        const auto fields = formFields(*document);
        ASSERT_EQ(fields.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(fields[i].name, QString::fromUtf8(expected[i].name));
            EXPECT_EQ(fields[i].type, expected[i].type);
            EXPECT_EQ(fields[i].value, QString::fromUtf8(expected[i].value));
            EXPECT_EQ(fields[i].multiLine, expected[i].multiLine);
            EXPECT_EQ(fields[i].options, expected[i].options);
            EXPECT_EQ(fields[i].pageIndex, 0);
            EXPECT_FALSE(fields[i].bounds.isEmpty());
        }
        // The page lists each widget: the radio button's two widgets both appear.
        EXPECT_GE(formWidgets(*document->pageAt(0)).size(), fields.size());
    }
}

struct Fill {
    QString name;
    QString value;
};

TEST(FormFields, FilledCorpusFormsReadBackAndDrawChineseAlikeInOtherViewers)
{
    const QString chinese = QStringLiteral("张三丰 Zhang");
    const std::vector<std::pair<QString, std::vector<Fill>>> cases = {
        {QStringLiteral("010-pdflatex-forms/pdflatex-forms.pdf"),
         {{QStringLiteral("Name"), chinese}, {QStringLiteral("Check"), QStringLiteral("Yes")}}},
        {QStringLiteral("012-libreoffice-form/libreoffice-form.pdf"),
         {{QStringLiteral("Birthday"), chinese},
          {QStringLiteral("gdpr"), QStringLiteral("Yes")},
          {QStringLiteral("Nationality"), QStringLiteral("French")},
          {QStringLiteral("female"), QStringLiteral("2")}}},
    };
    for (const auto& [file, fills] : cases) {
        SCOPED_TRACE(file.toStdString());
        auto document = test::openCorpus(file);
        ASSERT_TRUE(document);
        for (const Fill& fill : fills)
            ASSERT_EQ(setFieldValue(*document, fill.name, fill.value), FieldEditResult::Done) << fill.name.toStdString();
        const QByteArray bytes = document->dataRepresentation().value_or(QByteArray());
        ASSERT_FALSE(bytes.isEmpty());
        const QString path = test::writeTemporary(bytes, QFileInfo(file).fileName());

        auto reread = PDFDocument::fromData(bytes);
        ASSERT_TRUE(reread);
        const auto fields = formFields(*reread);
        const auto qpdf = qpdfValues(path);
        for (const Fill& fill : fills) {
            const PDFFormField* f = find(fields, fill.name);
            ASSERT_TRUE(f) << fill.name.toStdString();
            EXPECT_EQ(f->value, fill.value);
            EXPECT_EQ(qpdf.count(fill.name) ? qpdf.at(fill.name) : QString(), fill.value) << fill.name.toStdString();
        }
        EXPECT_TRUE(test::popplerFonts(path).contains(QStringLiteral("CID"))) << "the written font is not embedded";

        // The Chinese text: drawn by both renderers, at the same place within one point.
        const PDFFormField* text = find(fields, fills.front().name);
        const double pageHeight = reread->pageAt(0)->boundsForBox(PDFBox::Crop).height();
        const QImage poppler = test::popplerRender(path, 1, 288);
        const QImage mutool = mutoolRender(path, 1, 288);
        ASSERT_FALSE(poppler.isNull());
        ASSERT_FALSE(mutool.isNull());
        const QRect area = inside(text->bounds, pageHeight, kScale);
        const QRect a = inkBox(poppler, area);
        const QRect b = inkBox(mutool, area);
        test::keepImage(poppler.copy(area.adjusted(-20, -20, 20, 20)), QFileInfo(file).baseName() + "-poppler.png");
        test::keepImage(mutool.copy(area.adjusted(-20, -20, 20, 20)), QFileInfo(file).baseName() + "-mutool.png");
        ASSERT_FALSE(a.isEmpty()) << "poppler draws nothing in the field";
        ASSERT_FALSE(b.isEmpty()) << "mutool draws nothing in the field";
        EXPECT_GT(a.width(), area.width() / 8) << "the text is not drawn across the field";
        for (auto [pa, pb] : {std::pair{a.left(), b.left()}, {a.right(), b.right()}, {a.top(), b.top()},
                              {a.bottom(), b.bottom()}})
            EXPECT_LE(std::abs(pa - pb), kScale) << "the text is not at the same place in both viewers";
        EXPECT_LT(test::meanDifference(poppler, mutool, area), 12) << "the viewers draw different glyphs";
        // Each ideograph has many strokes; a missing-glyph box or blank leaves little ink.
        EXPECT_GT(test::inkPixels(poppler, area), 400);

        // The check box shows its on state in both renderers.
        const PDFFormField* box = find(fields, fills.at(1).name);
        const QRect boxArea = inside(box->bounds, pageHeight, kScale);
        EXPECT_GT(test::inkPixels(poppler, boxArea), 10);
        EXPECT_GT(test::inkPixels(mutool, boxArea), 10);
    }
}

TEST(FormFields, AFixedSizeTallerThanItsFieldIsMadeToFit)
{
    // The corpus form asks for 11 pt in a one-line field 7.75 pt high (and 3.85 pt for "Last
    // Name"): drawn at 11 pt, "三" would lose its bottom stroke below the field's edge. Rows of
    // ink in the field, counted as runs separated by blank rows, show every stroke.
    auto document = test::openCorpus(QStringLiteral("012-libreoffice-form/libreoffice-form.pdf"));
    ASSERT_TRUE(document);
    for (const char* name : {"First Name", "Last Name"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(setFieldValue(*document, QString::fromUtf8(name), QStringLiteral("三")), FieldEditResult::Done);
        const auto fields = formFields(*document);
        const PDFFormField* field = find(fields, QString::fromUtf8(name));
        ASSERT_TRUE(field);
        const QImage image = document->pageAt(0)->render(2 * kScale);
        const QRect area = test::toPixels(field->bounds.adjusted(1, 0, -1, 0), 842, 2 * kScale);
        int strokes = 0;
        bool inStroke = false;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            bool ink = false;
            for (int x = area.left(); x <= area.right() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 160;
            strokes += ink && !inStroke;
            inStroke = ink;
        }
        EXPECT_EQ(strokes, 3);
    }
}

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = PDFDocument::fromData(test::formFixture());
        ASSERT_TRUE(document);
    }
    QImage render() { return document->pageAt(0)->render(kScale); }
    PDFFormField field(const QString& name)
    {
        const auto fields = formFields(*document);
        const PDFFormField* f = find(fields, name);
        return f ? *f : PDFFormField{};
    }
    QRect pixels(const QRectF& r) { return test::toPixels(r, 842, kScale); }

    std::shared_ptr<PDFDocument> document;
};

TEST_F(FormFixture, ListsFlagsLimitsAndOptions)
{
    EXPECT_TRUE(field("comb").comb);
    EXPECT_EQ(field("comb").maxLength, 6);
    EXPECT_TRUE(field("locked").readOnly);
    EXPECT_EQ(field("locked").value, QStringLiteral("fixed"));
    EXPECT_TRUE(field("notes").multiLine);
    EXPECT_EQ(field("notes").fontSize, 0);
    EXPECT_EQ(field("amount").alignment, FieldAlignment::Right);
    EXPECT_EQ(field("city").options,
              (std::vector<QString>{QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("gz")}));
    EXPECT_EQ(field("send").type, FormFieldType::PushButton);
    EXPECT_EQ(field("agree").options, std::vector<QString>{QStringLiteral("Yes")});
}

TEST_F(FormFixture, RefusesWhatTheFieldCannotTakeAndChangesNothing)
{
    const QByteArray before = document->dataRepresentation().value_or(QByteArray());
    const struct {
        const char* name;
        QString value;
        FieldEditResult result;
    } cases[] = {
        {"nobody", QStringLiteral("x"), FieldEditResult::UnknownField},
        {"locked", QStringLiteral("x"), FieldEditResult::ReadOnly},
        {"city", QStringLiteral("深圳"), FieldEditResult::NotAnOption},
        {"agree", QStringLiteral("On"), FieldEditResult::NotAnOption},
        {"comb", QStringLiteral("1234567"), FieldEditResult::TooLong},
        {"amount", QStringLiteral("一二三四五六七八九"), FieldEditResult::TooLong},
        {"send", QStringLiteral("x"), FieldEditResult::NotFillable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setFieldValue(*document, QString::fromUtf8(c.name), c.value), c.result) << c.name;
    EXPECT_EQ(document->dataRepresentation().value_or(QByteArray()), before);
    // Within the limit, counted in characters (not UTF-16 units or bytes).
    EXPECT_EQ(setFieldValue(*document, QStringLiteral("amount"), QStringLiteral("一二三四五六七八")), FieldEditResult::Done);
    // A choice is set by its shown text too; its export value is stored.
    EXPECT_EQ(setFieldValue(*document, QStringLiteral("city"), QStringLiteral("广州")), FieldEditResult::Done);
    EXPECT_EQ(field("city").value, QStringLiteral("gz"));
}

TEST_F(FormFixture, CombSpreadsCharactersOverEqualCells)
{
    ASSERT_EQ(setFieldValue(*document, QStringLiteral("comb"), QStringLiteral("12张45")), FieldEditResult::Done);
    const QImage image = render();
    const QRectF bounds = field("comb").bounds;
    const double cell = bounds.width() / 6;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QRect area = pixels(QRectF(bounds.left() + i * cell + 2, bounds.top() + 2, cell - 4, bounds.height() - 4));
        const QRect ink = inkBox(image, area);
        if (i == 5) {
            EXPECT_TRUE(ink.isEmpty()) << "five characters fill five cells";
            continue;
        }
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(ink.center().x(), area.center().x(), 2 * kScale) << "the character is not centred in its cell";
    }
}

TEST_F(FormFixture, RightAlignmentAndAutomaticSize)
{
    ASSERT_EQ(setFieldValue(*document, QStringLiteral("amount"), QStringLiteral("1,250元")), FieldEditResult::Done);
    ASSERT_EQ(setFieldValue(*document, QStringLiteral("auto"), QStringLiteral("短")), FieldEditResult::Done);
    QImage image = render();
    const QRectF amount = field("amount").bounds;
    const QRect right = inkBox(image, inside(amount, 842, kScale));
    ASSERT_FALSE(right.isEmpty());
    EXPECT_NEAR(right.right(), pixels(amount).right(), 4 * kScale) << "not flush right";
    EXPECT_GT(right.left(), pixels(amount).center().x()) << "a short value stays on the right";

    const QRect area = inside(field("auto").bounds, 842, kScale);
    const QRect shortInk = inkBox(image, area);
    ASSERT_FALSE(shortInk.isEmpty());
    // Size 0 fits a short value to the box height: taller than the 12-point text of "amount".
    EXPECT_GT(shortInk.height(), right.height() * 1.25);

    const QString longText = QStringLiteral("这是一段很长的文字 that must shrink to fit the field");
    ASSERT_EQ(setFieldValue(*document, QStringLiteral("auto"), longText), FieldEditResult::Done);
    image = render();
    const QRect longInk = inkBox(image, area);
    ASSERT_FALSE(longInk.isEmpty());
    // Clipped text would run up to the edges of the field's inside.
    EXPECT_GT(longInk.left(), area.left());
    EXPECT_LT(longInk.right(), area.right()) << "the long value runs out of the field";
    EXPECT_LT(longInk.height(), shortInk.height());
}

TEST_F(FormFixture, MultiLineWrapsAndKeepsLineBreaks)
{
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("春眠不觉晓，处处闻啼鸟。");
    ASSERT_EQ(setFieldValue(*document, QStringLiteral("notes"), text + QStringLiteral("\nEnd")), FieldEditResult::Done);
    EXPECT_EQ(field("notes").value, text + QStringLiteral("\nEnd"));
    const QImage image = render();
    const QRect box = pixels(field("notes").bounds);
    const QRect ink = inkBox(image, box.adjusted(-20, -20, 20, 20));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(box.contains(ink)) << "the text runs out of the field";
    // Several lines: ink from near the top to well below the middle.
    EXPECT_GT(ink.height(), box.height() / 2);
    // A one-line field drops line breaks.
    ASSERT_EQ(setFieldValue(*document, QStringLiteral("auto"), QStringLiteral("a\nb")), FieldEditResult::Done);
    EXPECT_EQ(field("auto").value, QStringLiteral("ab"));
}

TEST_F(FormFixture, FilledFormNoLongerAsksViewersForAppearancesAndKeepsEveryFieldDrawn)
{
    ASSERT_EQ(setFieldValue(*document, QStringLiteral("agree"), QStringLiteral("Yes")), FieldEditResult::Done);
    const QByteArray bytes = document->dataRepresentation().value_or(QByteArray());
    EXPECT_FALSE(bytes.contains("/NeedAppearances true"));
    const QString path = test::writeTemporary(bytes, QStringLiteral("fixture-filled.pdf"));
    const QImage poppler = test::popplerRender(path, 1, 288);
    // The check box had no usable appearance: it now shows a tick, and the read-only field its value.
    EXPECT_GT(test::inkPixels(poppler, inside(field("agree").bounds, 842, kScale).adjusted(4, 4, -4, -4)), 20);
    EXPECT_GT(test::inkPixels(poppler, inside(field("locked").bounds, 842, kScale)), 50);
    ASSERT_EQ(setFieldValue(*document, QStringLiteral("agree"), QStringLiteral("Off")), FieldEditResult::Done);
    EXPECT_EQ(test::inkPixels(render(), inside(field("agree").bounds, 842, kScale).adjusted(4, 4, -4, -4)), 0);
}

TEST_F(FormFixture, SeveralValuesAtOnceShareOneFontOrChangeNothing)
{
    const QByteArray before = document->dataRepresentation().value_or(QByteArray());
    int refused = -1;
    EXPECT_EQ(setFieldValues(*document, {{"notes", "好"}, {"comb", "1234567"}}, &refused), FieldEditResult::TooLong);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(document->dataRepresentation().value_or(QByteArray()), before);

    ASSERT_EQ(setFieldValues(*document, {{"notes", "春眠不觉晓"}, {"amount", "42元"}, {"auto", "处处闻啼鸟"}}),
              FieldEditResult::Done);
    const QString path =
        test::writeTemporary(document->dataRepresentation().value_or(QByteArray()), QStringLiteral("batch.pdf"));
    const QString fonts = test::popplerFonts(path);
    // One subset for the three Chinese values (the read-only "fixed" is drawn in its own face).
    EXPECT_EQ(fonts.split('\n', Qt::SkipEmptyParts).filter(QStringLiteral("CJK")).size(), 1) << fonts.toStdString();
    EXPECT_EQ(field("amount").value, QStringLiteral("42元"));
}

// The field dictionary of a field as qpdf reads the file (its own entries, keys with the slash).
QJsonObject qpdfFieldObject(const QString& pdf, const QString& name)
{
    QProcess process;
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=acroform"),
                                           QStringLiteral("--json-key=qpdf"), pdf});
    process.waitForFinished(60000);
    const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    for (const QJsonValue& f : json["acroform"].toObject()["fields"].toArray())
        if (f.toObject()["fullname"].toString() == name)
            return json["qpdf"].toArray().at(1).toObject()["obj:" + f.toObject()["object"].toString()]
                .toObject()["value"]
                .toObject();
    return QJsonObject();
}

// Fields turned by /MK /R: the value is drawn inside the field and runs along it, starting at
// the field's turned left edge, in MuPDF's and poppler's renderers alike.
TEST(FormFieldRotation, TextAndChoicesAreDrawnAlongTheTurnedField)
{
    auto document = PDFDocument::fromData(test::rotatedFieldForm());
    ASSERT_TRUE(document);
    for (const PDFFormField& f : formFields(*document))
        EXPECT_EQ(f.rotation, f.name.mid(f.name.startsWith(QLatin1String("text")) ? 4 : 6).toInt()) << f.name.toStdString();
    for (int rotation : {0, 90, 180, 270}) {
        ASSERT_EQ(setFieldValue(*document, QStringLiteral("text%1").arg(rotation), QStringLiteral("张三 Zhang")),
                  FieldEditResult::Done);
        ASSERT_EQ(setFieldValue(*document, QStringLiteral("choice%1").arg(rotation), QStringLiteral("上海")),
                  FieldEditResult::Done);
    }
    const QString path =
        test::writeTemporary(document->dataRepresentation().value_or(QByteArray()), QStringLiteral("rotated.pdf"));
    const std::pair<const char*, QImage> renders[] = {{"poppler", test::popplerRender(path, 1, 288)},
                                                      {"mutool", mutoolRender(path, 1, 288)}};
    for (const auto& [viewer, image] : renders) {
        ASSERT_FALSE(image.isNull()) << viewer;
        for (bool choice : {false, true}) {
            for (int rotation : {0, 90, 180, 270}) {
                SCOPED_TRACE(std::string(viewer) + (choice ? " choice " : " text ") + std::to_string(rotation));
                const QRectF bounds = test::rotatedFieldRect(choice, rotation);
                const QRect field = inside(bounds, 842, kScale);
                // Ink outside the field, but near it, would be text that escaped its box.
                const QRect around = field.adjusted(-40, -40, 40, 40);
                const QRect ink = inkBox(image, field);
                ASSERT_FALSE(ink.isEmpty()) << "nothing drawn in the field";
                EXPECT_EQ(inkBox(image, around), inkBox(image, around.intersected(test::toPixels(bounds, 842, kScale))))
                    << "ink outside the field";
                if (rotation == 90 || rotation == 270) {
                    EXPECT_GT(ink.height(), 2 * ink.width()) << "the text does not run up or down the field";
                    // Text starts at the turned left edge: the bottom for 90, the top for 270.
                    if (rotation == 90)
                        EXPECT_GT(ink.center().y(), field.center().y());
                    else
                        EXPECT_LT(ink.center().y(), field.center().y());
                } else {
                    EXPECT_GT(ink.width(), 2 * ink.height()) << "the text does not run across the field";
                    if (rotation == 0)
                        EXPECT_LT(ink.center().x(), field.center().x());
                    else
                        EXPECT_GT(ink.center().x(), field.center().x());
                }
            }
        }
        test::keepImage(image.copy(test::toPixels(QRectF(40, 290, 480, 450), 842, kScale)),
                        QStringLiteral("rotated-fields-%1").arg(QLatin1String(viewer)));
    }
}

class ChoiceList : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = PDFDocument::fromData(test::choiceListForm());
        ASSERT_TRUE(document);
    }
    PDFFormField field(const QString& name)
    {
        const auto fields = formFields(*document);
        const PDFFormField* f = find(fields, name);
        return f ? *f : PDFFormField{};
    }
    std::shared_ptr<PDFDocument> document;
};

// Several options of a multi-select list: chosen by export value or shown text, stored as the
// /V array and /I indices in option order, read back by the engine and qpdf, drawn highlighted;
// the snapshot taken before puts the empty list back.
TEST_F(ChoiceList, MultiSelectTakesSeveralOptionsAndRestores)
{
    EXPECT_TRUE(field("langs").multiSelect);
    EXPECT_FALSE(field("size").multiSelect);
    EXPECT_EQ(field("langs").optionLabels, (std::vector<QString>{"en", "fr", "中文"}));
    auto snapshot = snapshotField(*document, QStringLiteral("langs"));
    ASSERT_TRUE(snapshot);

    ASSERT_EQ(setFieldChoices(*document, QStringLiteral("langs"), {QStringLiteral("中文"), QStringLiteral("en")}),
              FieldEditResult::Done);
    const std::vector<QString> chosen{QStringLiteral("en"), QStringLiteral("zh")};
    EXPECT_EQ(field("langs").values, chosen);
    EXPECT_EQ(field("langs").value, QStringLiteral("en"));

    const QByteArray bytes = document->dataRepresentation().value_or(QByteArray());
    auto reread = PDFDocument::fromData(bytes);
    ASSERT_TRUE(reread);
    EXPECT_EQ(find(formFields(*reread), QStringLiteral("langs"))->values, chosen);
    const QString path = test::writeTemporary(bytes, QStringLiteral("multi-select.pdf"));
    const QJsonObject dict = qpdfFieldObject(path, QStringLiteral("langs"));
    EXPECT_EQ(dict["/V"].toArray(), (QJsonArray{"u:en", "u:zh"}));
    EXPECT_EQ(dict["/I"].toArray(), (QJsonArray{0, 2}));

    // Rows one and three are highlighted, row two is not: down a strip at the list's right end
    // (where no text reaches), two painted bands with a gap of one row between them.
    const QImage image = test::popplerRender(path, 1, 288);
    ASSERT_FALSE(image.isNull());
    const QRect strip = test::toPixels(QRectF(220, 603, 20, 54), 842, kScale);
    std::vector<std::pair<int, int>> bands;  // first and last pixel row of each painted band
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        if (test::inkPixels(image, QRect(strip.left(), y, strip.width(), 1), 245) < strip.width() / 2)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    ASSERT_EQ(bands.size(), 2u) << "not two highlighted rows";
    const int rowHeight = bands[0].second - bands[0].first + 1;
    EXPECT_LE(bands[0].first - strip.top(), 2 * kScale) << "the first row is not highlighted";
    EXPECT_NEAR(bands[1].first - bands[0].second - 1, rowHeight, kScale) << "not one unlit row between them";
    EXPECT_NEAR(bands[1].second - bands[1].first + 1, rowHeight, kScale);

    // The other list was drawn too (the form asked viewers for appearances): only the list's
    // own value and indices are compared.
    ASSERT_TRUE(restoreField(*document, *snapshot));
    EXPECT_TRUE(field("langs").values.empty());
    const QString restored =
        test::writeTemporary(document->dataRepresentation().value_or(QByteArray()), QStringLiteral("restored.pdf"));
    const QJsonObject after = qpdfFieldObject(restored, QStringLiteral("langs"));
    EXPECT_FALSE(after.contains("/V"));
    EXPECT_FALSE(after.contains("/I"));
    EXPECT_TRUE(after.contains("/Opt")) << "not the field's dictionary";
}

TEST_F(ChoiceList, RefusesOptionsTheListDoesNotHaveAndKeepsOneValueLists)
{
    const QByteArray before = document->dataRepresentation().value_or(QByteArray());
    const struct {
        const char* name;
        std::vector<QString> choices;
        FieldEditResult result;
    } refused[] = {
        {"langs", {"en", "de"}, FieldEditResult::NotAnOption},
        {"size", {"S", "M"}, FieldEditResult::NotAnOption},
        {"size", {"XL"}, FieldEditResult::NotAnOption},
        {"nobody", {"en"}, FieldEditResult::UnknownField},
    };
    for (const auto& c : refused)
        EXPECT_EQ(setFieldChoices(*document, QString::fromUtf8(c.name), c.choices), c.result) << c.name;
    EXPECT_EQ(document->dataRepresentation().value_or(QByteArray()), before);

    // One option for a one-choice list, and the one-value call on a multi-select list.
    ASSERT_EQ(setFieldChoices(*document, QStringLiteral("size"), {QStringLiteral("M")}), FieldEditResult::Done);
    EXPECT_EQ(field("size").value, QStringLiteral("M"));
    ASSERT_EQ(setFieldValue(*document, QStringLiteral("langs"), QStringLiteral("fr")), FieldEditResult::Done);
    EXPECT_EQ(field("langs").values, std::vector<QString>{QStringLiteral("fr")});
    // No option at all clears the list.
    ASSERT_EQ(setFieldChoices(*document, QStringLiteral("langs"), {}), FieldEditResult::Done);
    EXPECT_TRUE(field("langs").values.empty());
    EXPECT_TRUE(field("langs").value.isEmpty());
}

}  // namespace
}  // namespace quor
