// Filling in and signing the sample on the live window, as a person does it: the sign tab,
// the text tool on the rail, Chinese text typed into the panel, a click on the page, a
// signature drawn on the pad, a second click, Ctrl+S through the save panel. The exported copy
// is then read back and shown to other viewers: the typed text and the signature must be in
// it once each, where the clicks put them, and the text must draw and extract alike.
#include "live_app.h"
#include "written_text_viewers.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "ui/fill_sign_panel.h"
#include "ui/inspector.h"
#include "ui/signature_pad.h"
#include "ui/tool_rail.h"
#include "ui/workspace_view.h"
#include "workspace/workspace.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace quor {
namespace {

const QString kTyped = QStringLiteral("合同已审阅");
// Two empty places on the sample's second page (842 x 595): the text goes left, the
// signature to its right.
const QPointF kTextPoint(80, 140);
const QPointF kSignPoint(300, 95);
constexpr double kPageHeight = 595;

// mutool draw of one page (1-based) at dpi; a null image on failure.
QImage mutoolRender(const QString& pdf, int page, int dpi, const QString& out)
{
    QProcess process;
    process.start("mutool", {"draw", "-q", "-r", QString::number(dpi), "-o", out, pdf,
                             QString::number(page)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QImage(out).convertToFormat(QImage::Format_RGB888);
}

// The bounding box of the pixels in area darker than the threshold; empty when none.
QRect inkedBox(const QImage& image, const QRect& area, int darkerThan = 160)
{
    QRect box;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < darkerThan)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(FillSignJourney, TypedTextAndDrawnSignatureReachTheExportedCopyWhereClicked)
{
    LiveApp live;
    Workspace& s = live.workspace();
    const int page = s.pageIndex();
    ASSERT_EQ(page, 1);
    const size_t examples = s.marks().size();

    live.clickTab(Mode::sign);
    ASSERT_EQ(s.mode(), Mode::sign);
    ToolRail* rail = live.view().toolRail();
    ASSERT_TRUE(live.waitFor([&] { return rail->isVisible(); }));
    ASSERT_EQ(ToolRail::tools(false).front(), Tool::text);
    live.click(rail->toolButtons().front());
    ASSERT_EQ(s.tool(), Tool::text);

    FillTools* panel = live.view().inspector()->fillTools();
    ASSERT_TRUE(live.waitFor([&] { return panel->isVisible() && panel->textField()->isVisible(); }));
    live.commitText(panel->textField(), kTyped);
    EXPECT_EQ(panel->textField()->text(), kTyped);
    EXPECT_EQ(s.signing().text(), kTyped);

    live.clickPage(kTextPoint);
    ASSERT_EQ(s.marks().size(), examples + 1);

    // A signature: loops across most of the pad, then a short dash under them.
    SignaturePad* pad = panel->pad();
    const int w = pad->width();
    live.drag(pad, LiveApp::handwriting(w));
    live.drag(pad, {{w / 3, 95}, {w / 2, 93}, {w * 2 / 3, 92}});
    ASSERT_EQ(s.signing().strokes().size(), 2);
    EXPECT_EQ(s.tool(), Tool::sign) << "a finished stroke picks the signature tool";

    live.clickPage(kSignPoint);
    ASSERT_EQ(s.marks().size(), examples + 2);
    EXPECT_FALSE(s.message().has_value()) << s.message().value_or(QString()).toStdString();

    QTemporaryDir folder;
    const QString copy = folder.filePath("合同 - 副本.pdf");
    live.desktop.savePanelAnswers.push_back(copy);
    live.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(live.desktop.savePanels.size(), 1u) << "Ctrl+S did not ask where to export";
    ASSERT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(s.message(), QStringLiteral("已导出「合同 - 副本.pdf」"));

    // The copy holds exactly one free text and one ink, both on the clicked page, the text
    // with its left edge and the signature with its left edge at the clicked x, each
    // vertically centred on the clicked y (page points; a pixel of the screen is less).
    auto document = PDFDocument::fromFile(copy);
    ASSERT_TRUE(document);
    std::optional<QRectF> textBox, inkBox;
    int texts = 0, inks = 0;
    for (int i = 0; i < document->pageCount(); ++i) {
        for (const auto& annotation : document->pageAt(i)->annotations()) {
            if (annotation->type() == subtypeName(AnnotationKind::FreeText)) {
                ++texts;
                EXPECT_EQ(i, page);
                EXPECT_EQ(annotation->contents().value_or(QString()), kTyped);
                textBox = annotation->bounds();
            } else if (annotation->type() == subtypeName(AnnotationKind::Ink)) {
                ++inks;
                EXPECT_EQ(i, page);
                EXPECT_EQ(annotation->inkPaths().size(), 2u);
                // The signature keeps its writing colour and stroke width in the copy.
                EXPECT_EQ(annotation->color().rgb(), s.signing().ink().rgb());
                EXPECT_NEAR(annotation->borderWidth(), 1.65, 0.01);
                inkBox = annotation->bounds();
            }
        }
    }
    ASSERT_EQ(texts, 1);
    ASSERT_EQ(inks, 1);
    EXPECT_NEAR(textBox->left(), kTextPoint.x(), 2);
    EXPECT_NEAR(textBox->center().y(), kTextPoint.y(), 2);
    EXPECT_NEAR(inkBox->left(), kSignPoint.x(), 2);
    EXPECT_NEAR(inkBox->center().y(), kSignPoint.y(), 2);
    EXPECT_NEAR(inkBox->width(), s.signing().signatureWidth() + 6, 0.5)
        << "a wide signature takes the greatest width";

    // Other viewers: pdftotext finds the typed words in the text box, and pdftoppm and mutool
    // draw ink the text box at the same place, to a point.
    QString found;
    const QRectF topDown(textBox->left(), kPageHeight - textBox->bottom(), textBox->width(),
                         textBox->height());
    for (const test::PopplerWord& word : test::popplerWords(copy, page + 1))
        if (topDown.contains(word.box.center()))
            found += word.text;
    EXPECT_EQ(found, kTyped);

    constexpr int dpi = 144;  // 2 pixels per point
    const QImage poppler = test::popplerRender(copy, page + 1, dpi);
    const QImage mutool = mutoolRender(copy, page + 1, dpi, folder.filePath("mutool.png"));
    ASSERT_FALSE(poppler.isNull());
    ASSERT_FALSE(mutool.isNull());
    test::keepImage(poppler, "journey-poppler");
    test::keepImage(mutool, "journey-mutool");
    ASSERT_EQ(poppler.size(), mutool.size());
    const QRect area = test::toPixels(textBox->adjusted(-4, -4, 4, 4), kPageHeight, 2.0);
    const QRect inkedPoppler = inkedBox(poppler, area);
    const QRect inkedMutool = inkedBox(mutool, area);
    ASSERT_FALSE(inkedPoppler.isEmpty()) << "pdftoppm draws no text";
    ASSERT_FALSE(inkedMutool.isEmpty()) << "mutool draws no text";
    EXPECT_GT(inkedMutool.width(), 5 * 15 * 2 * 0.8) << "five characters at 15 points";
    EXPECT_NEAR(inkedPoppler.left(), inkedMutool.left(), 2);
    EXPECT_NEAR(inkedPoppler.right(), inkedMutool.right(), 2);
    EXPECT_NEAR(inkedPoppler.top(), inkedMutool.top(), 2);
    EXPECT_NEAR(inkedPoppler.bottom(), inkedMutool.bottom(), 2);
    EXPECT_TRUE(test::toPixels(*textBox, kPageHeight, 2.0).contains(inkedMutool))
        << "the text is drawn inside its box";
}

}  // namespace
}  // namespace quor
