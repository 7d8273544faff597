// Form fields and structure of pages removed from a document stay out of the bytes written
// for it (checked with qpdf on the written file, and by drawing the kept pages), and come back
// when the page is put back.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"
#include "support/engine_images.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace quor {
namespace {

const QString kSecret = QStringLiteral("秘密 secret 12345");

// Three pages reading "Page 1" to "Page 3", tagged (one paragraph per page, one form element)
// and with a form whose values all have appearance streams:
//   page 1: text field "name" = "Alice Example"
//   page 2: text field "secret" = kSecret (also the object of a structure element), check box
//           "agree" (on), radio group "choice" (both buttons; "B" on; one button without /P),
//           one widget of "city" (without /P)
//   page 3: text field "note" = "Kept note", the other widget of "city" = "Berlin Mitte"
QByteArray threePageForm()
{
    auto page = [](int contents, const QByteArray& annots, int structParents) {
        return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Resources << /Font << "
               "/Helv 19 0 R >> >> /Contents "
            + QByteArray::number(contents) + " 0 R /Annots [" + annots + "] /StructParents "
            + QByteArray::number(structParents) + " >>";
    };
    auto text = [](const QByteArray& shown) {
        return test::streamObject("/Tx BMC BT /Helv 12 Tf 0 g 2 7 Td (" + shown + ") Tj ET EMC",
                                  "/Type /XObject /Subtype /Form /BBox [0 0 220 24] "
                                  "/Resources << /Font << /Helv 19 0 R >> >>");
    };
    const QByteArray widget = "<< /Type /Annot /Subtype /Widget /F 4 ";
    const QByteArray on = "/AP << /N << /%1 25 0 R /Off 26 0 R >> >>";
    std::vector<QByteArray> objects = {
        // 1, 2
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [9 0 R 10 0 R 11 0 R 12 0 R 15 0 R "
        "18 0 R] /CO [10 0 R 9 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 19 0 R >> >> >> "
        "/StructTreeRoot 27 0 R /MarkInfo << /Marked true >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        // 3-5: pages
        page(6, "9 0 R", 0),
        page(7, "10 0 R 11 0 R 13 0 R 14 0 R 16 0 R", 1),
        page(8, "15 0 R 17 0 R", 2),
    };
    // 6-8: contents
    for (int i = 1; i <= 3; ++i)
        objects.push_back(test::streamObject("/P << /MCID 0 >> BDC BT /Helv 18 Tf 40 350 Td (Page "
                                             + QByteArray::number(i) + ") Tj ET EMC"));
    // 9: name; 10: secret; 11: agree; 12-14: choice; 15: note; 16-18: city
    objects.push_back(widget + "/FT /Tx /T (name) /V (Alice Example) /Rect [40 280 260 304] "
                               "/P 3 0 R /AP << /N 21 0 R >> >>");
    objects.push_back(widget + "/FT /Tx /T (secret) /V <FEFF79D85BC600200073006500630072006500"
                               "74002000310032003300340035> /Rect [40 280 260 304] /P 4 0 R "
                               "/StructParent 3 /AP << /N 22 0 R >> >>");
    objects.push_back(widget + "/FT /Btn /T (agree) /V /Yes /AS /Yes /Rect [40 240 58 258] "
                               "/P 4 0 R " + QByteArray(on).replace("%1", "Yes") + " >>");
    objects.push_back("<< /FT /Btn /Ff 49152 /T (choice) /V /B /Kids [13 0 R 14 0 R] >>");
    objects.push_back(widget + "/Parent 12 0 R /AS /Off /Rect [40 200 58 218] /P 4 0 R "
                      + QByteArray(on).replace("%1", "A") + " >>");
    objects.push_back(widget + "/Parent 12 0 R /AS /B /Rect [80 200 98 218] "
                      + QByteArray(on).replace("%1", "B") + " >>");
    objects.push_back(widget + "/FT /Tx /T (note) /V (Kept note) /Rect [40 280 260 304] "
                               "/P 5 0 R /AP << /N 23 0 R >> >>");
    objects.push_back(widget + "/Parent 18 0 R /Rect [40 160 260 184] /AP << /N 24 0 R >> >>");
    objects.push_back(widget + "/Parent 18 0 R /Rect [40 240 260 264] /P 5 0 R "
                               "/AP << /N 24 0 R >> >>");
    objects.push_back("<< /FT /Tx /T (city) /V (Berlin Mitte) /Kids [16 0 R 17 0 R] >>");
    // 19: font; 20: unused; 21-24: text appearances; 25, 26: button on and off
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    objects.push_back("<< >>");
    objects.push_back(text("Alice Example"));
    objects.push_back(text("secret 12345"));
    objects.push_back(text("Kept note"));
    objects.push_back(text("Berlin Mitte"));
    objects.push_back(test::streamObject("0 g 3 3 12 12 re f", "/Type /XObject /Subtype /Form "
                                                                "/BBox [0 0 18 18]"));
    objects.push_back(test::streamObject("", "/Type /XObject /Subtype /Form /BBox [0 0 18 18]"));
    // 27-33: structure
    objects.push_back("<< /Type /StructTreeRoot /K 28 0 R /ParentTree 29 0 R "
                      "/ParentTreeNextKey 4 >>");
    objects.push_back("<< /Type /StructElem /S /Document /P 27 0 R "
                      "/K [30 0 R 31 0 R 32 0 R 33 0 R] >>");
    objects.push_back("<< /Nums [0 [30 0 R] 1 [31 0 R] 2 [32 0 R] 3 33 0 R] >>");
    for (int i = 0; i < 3; ++i)
        objects.push_back("<< /Type /StructElem /S /P /P 28 0 R /Pg " + QByteArray::number(3 + i)
                          + " 0 R /K 0 >>");
    objects.push_back("<< /Type /StructElem /S /Form /P 28 0 R /Pg 4 0 R "
                      "/K << /Type /OBJR /Obj 10 0 R >> >>");
    return test::buildPdf(objects);
}

// Runs qpdf on the bytes with the arguments (the file's path goes last, output to stdout).
QByteArray runQpdf(const QByteArray& bytes, QStringList arguments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    arguments << path;
    if (arguments.contains(QStringLiteral("--qdf")))
        arguments << QStringLiteral("-");
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), arguments);
    if (!qpdf.waitForFinished(60000) || (qpdf.exitCode() != 0 && qpdf.exitCode() != 3)) {
        ADD_FAILURE() << "qpdf failed: " << qpdf.readAllStandardError().toStdString();
        return {};
    }
    return qpdf.readAllStandardOutput();
}

// The file with every stream uncompressed and no object streams.
QByteArray uncompressed(const QByteArray& bytes)
{
    return runQpdf(bytes, {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable")});
}

// Per widget of the form, as qpdf reads it: the field's full name, the page (from 1; 0 when on
// no page) and the field's value.
using Widget = std::tuple<QString, int, QString>;

std::multiset<Widget> formWidgets(const QByteArray& bytes)
{
    std::multiset<Widget> widgets;
    const QJsonObject json = QJsonDocument::fromJson(runQpdf(bytes, {QStringLiteral("--json")}))
                                 .object();
    for (const QJsonValue& field : json.value("acroform").toObject().value("fields").toArray()) {
        const QJsonObject f = field.toObject();
        QString value = f.value("value").toString();
        if (value.startsWith(QStringLiteral("u:")))  // qpdf's mark for a text string
            value.remove(0, 2);
        widgets.insert({f.value("fullname").toString(), f.value("pageposfrom1").toInt(), value});
    }
    return widgets;
}

const std::multiset<Widget> kAllWidgets = {
    {"name", 1, "Alice Example"}, {"secret", 2, kSecret},      {"agree", 2, "/Yes"},
    {"choice", 2, "/B"},          {"choice", 2, "/B"},          {"city", 2, "Berlin Mitte"},
    {"note", 3, "Kept note"},     {"city", 3, "Berlin Mitte"},
};

// Where the value of the secret field could still be, in any encoding a writer uses for it.
void expectNoSecret(const QByteArray& plain)
{
    const QByteArray utf16 = QByteArray::fromHex("0073006500630072006500740020003100320033");
    for (const QByteArray& needle : {QByteArray("secret"), QByteArray("12345"), utf16,
                                     utf16.toHex(), utf16.toHex().toUpper(),
                                     QByteArray::fromHex("79d85bc6"), QByteArray("79d85bc6"),
                                     QByteArray("79D85BC6")})
        EXPECT_FALSE(plain.contains(needle)) << "found " << needle.toStdString();
}

// The part of the page (drawn at 1 pixel per point, 400 points tall) under a widget's
// rectangle given in page space.
QRect underWidget(double x0, double y0, double x1, double y1)
{
    return QRect(QPoint(int(x0), 400 - int(y1)), QPoint(int(x1) - 1, 400 - int(y0) - 1));
}

TEST(RemovedPages, FormFieldsAndStructureOfARemovedPageAreNotWritten)
{
    auto document = PDFDocument::fromData(threePageForm());
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 3);
    const std::shared_ptr<PDFPage> second = document->pageAt(1);
    ASSERT_TRUE(second);
    document->removePageAt(1);

    const auto bytes = document->dataRepresentation();
    ASSERT_TRUE(bytes);
    const QByteArray plain = uncompressed(*bytes);
    ASSERT_FALSE(plain.isEmpty());
    expectNoSecret(plain);
    EXPECT_FALSE(plain.contains("/StructTreeRoot"));
    EXPECT_FALSE(plain.contains("/MarkInfo"));
    EXPECT_EQ(plain.count("/Widget"), 3);
    const std::multiset<Widget> kept = {
        {"name", 1, "Alice Example"}, {"note", 2, "Kept note"}, {"city", 2, "Berlin Mitte"}};
    EXPECT_EQ(formWidgets(*bytes), kept);

    // The kept fields still show their values.
    auto reread = PDFDocument::fromData(*bytes);
    ASSERT_TRUE(reread);
    ASSERT_EQ(reread->pageCount(), 2);
    const QImage first = reread->pageAt(0)->render(1.0);
    const QImage last = reread->pageAt(1)->render(1.0);
    const QString shown = test::saveForViewing(first, QStringLiteral("removed_pages_form_1"));
    QFile written(QFileInfo(shown).dir().filePath(QStringLiteral("removed_pages_form.pdf")));
    if (written.open(QIODevice::WriteOnly))
        written.write(*bytes);  // for looking at in other viewers
    test::saveForViewing(last, QStringLiteral("removed_pages_form_2"));
    EXPECT_GT(test::inkPixels(first, underWidget(40, 280, 260, 304)), 60);
    EXPECT_GT(test::inkPixels(last, underWidget(40, 280, 260, 304)), 40);
    EXPECT_GT(test::inkPixels(last, underWidget(40, 240, 260, 264)), 60);

    // Put back, the page brings its fields and the structure back into what is written.
    ASSERT_TRUE(document->insertPage(second, 1));
    const auto again = document->dataRepresentation();
    ASSERT_TRUE(again);
    EXPECT_EQ(formWidgets(*again), kAllWidgets);
    const QByteArray plainAgain = uncompressed(*again);
    EXPECT_TRUE(plainAgain.contains("/StructTreeRoot"));
    EXPECT_TRUE(plainAgain.contains("secret 12345"));
}

// Two pages; page 2 holds the only field, whose widget names no page (only the page's
// /Annots tells where it is), inside an AcroForm that also has an XFA form.
QByteArray fieldOnlyOnPageTwo()
{
    return test::buildPdf({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] /XFA 7 0 R "
        "/DR << /Font << /Helv 8 0 R >> >> >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [5 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (id) /V (secret 12345) "
        "/Rect [40 280 260 304] /AP << /N 6 0 R >> >>",
        test::streamObject("BT /Helv 12 Tf 2 7 Td (secret 12345) Tj ET",
                           "/Type /XObject /Subtype /Form /BBox [0 0 220 24] "
                           "/Resources << /Font << /Helv 8 0 R >> >>"),
        test::streamObject("<xdp:xdp><datasets><id>secret 12345</id></datasets></xdp:xdp>"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

// Where no page was removed, the form and the structure are written as they were; where pages
// were, only their widgets leave, and the form goes with its last field.
TEST(RemovedPages, FormsKeepWhatIsOnKeptPages)
{
    struct Case {
        QString name;             // a corpus file, or "three" / "two" for the fixtures above
        std::vector<int> remove;  // page indices removed, descending
        int widgets;              // widgets written
        bool form;                // whether /AcroForm is written
        bool structure;           // whether /StructTreeRoot is written
    };
    const Case cases[] = {
        {QStringLiteral("three"), {}, 8, true, true},
        {QStringLiteral("three"), {2, 0}, 5, true, false},
        {QStringLiteral("two"), {}, 1, true, false},
        {QStringLiteral("two"), {1}, 0, false, false},
        {QStringLiteral("010-pdflatex-forms/pdflatex-forms.pdf"), {}, 3, true, false},
        {QStringLiteral("012-libreoffice-form/libreoffice-form.pdf"), {}, 9, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + QStringLiteral(" removing ") + QString::number(c.remove.size()))
                         .toStdString());
        const QByteArray source = c.name == QStringLiteral("three") ? threePageForm()
            : c.name == QStringLiteral("two")                       ? fieldOnlyOnPageTwo()
                                                                    : test::corpusBytes(c.name);
        auto document = PDFDocument::fromData(source);
        ASSERT_TRUE(document);
        for (int index : c.remove)
            document->removePageAt(index);
        const auto bytes = document->dataRepresentation();
        ASSERT_TRUE(bytes);
        const QByteArray plain = uncompressed(*bytes);
        EXPECT_EQ(plain.count("/Widget"), c.widgets);
        EXPECT_EQ(plain.contains("/AcroForm"), c.form);
        EXPECT_EQ(plain.contains("/StructTreeRoot"), c.structure);
        if (c.remove.empty()) {
            EXPECT_EQ(formWidgets(*bytes), formWidgets(source));
        } else if (c.name == QStringLiteral("two")) {
            expectNoSecret(plain);
        }
    }
}

}  // namespace
}  // namespace quor
