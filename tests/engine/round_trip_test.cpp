// Edits that must survive serialisation: rotation, crop, annotations of every kind the
// program makes, page moves; and serialising leaves the document in memory as it was. Streams
// are written compressed (small ones as they are) and read back unchanged.
#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>

namespace quor {
namespace {

constexpr const char* kFourPages = "004-pdflatex-4-pages/pdflatex-4-pages.pdf";

std::shared_ptr<PDFDocument> reread(PDFDocument& document)
{
    auto bytes = document.dataRepresentation();
    EXPECT_TRUE(bytes.has_value());
    return bytes ? PDFDocument::fromData(*bytes) : nullptr;
}

void expectNear(const QRectF& a, const QRectF& b, double tolerance = 0.01)
{
    EXPECT_NEAR(a.left(), b.left(), tolerance);
    EXPECT_NEAR(a.top(), b.top(), tolerance);
    EXPECT_NEAR(a.right(), b.right(), tolerance);
    EXPECT_NEAR(a.bottom(), b.bottom(), tolerance);
}

struct Made {
    AnnotationKind kind;
    QRectF bounds;
    QColor color;
    QString contents;
};

std::shared_ptr<PDFAnnotation> make(const Made& m)
{
    auto annotation = PDFAnnotation::create(m.bounds, m.kind);
    annotation->setColor(m.color);
    annotation->setContents(m.contents);
    annotation->setUserName("Quor");
    annotation->setShouldPrint(true);
    switch (m.kind) {
    case AnnotationKind::Text: annotation->setIconType(0); break;
    case AnnotationKind::Square: annotation->setBorderWidth(2); break;
    case AnnotationKind::FreeText:
        annotation->setFont({"Helvetica", 15});
        annotation->setFontColor(QColor(0, 0, 255));
        annotation->setColor(Qt::transparent);
        annotation->setBorderWidth(0);
        break;
    case AnnotationKind::Ink:
        annotation->setBorderWidth(1.65);
        annotation->addInkPath({{3, 3}, {30, 20}, {57, 3}});
        annotation->addInkPath({{3, 20}, {57, 20}});
        break;
    default: break;
    }
    return annotation;
}

const std::vector<Made> kMade = {
    {AnnotationKind::Highlight, {100, 700, 120, 14}, QColor(255, 213, 74), "highlighted"},
    {AnnotationKind::Underline, {100, 660, 120, 14}, QColor(0, 128, 255), "underlined"},
    {AnnotationKind::Square, {100, 560, 90, 60}, QColor(220, 40, 40), "a box"},
    {AnnotationKind::Text, {300, 700, 20, 20}, QColor(255, 160, 0), "便签内容"},
    {AnnotationKind::FreeText, {300, 600, 160, 29}, QColor(), "typed text"},
    {AnnotationKind::Ink, {300, 480, 60, 26}, QColor(20, 20, 120), ""},
};

TEST(RoundTrip, RotationCropAndSixAnnotationKindsSurviveSerialisation)
{
    auto document = test::openCorpus(kFourPages);
    ASSERT_NE(document, nullptr);
    auto page = document->pageAt(1);
    page->setRotation(page->rotation() + 90);
    page->setRotation(page->rotation() + 180);
    const QRectF crop(40.5, 60.25, 400, 500);
    page->setBoundsForBox(crop, PDFBox::Crop);
    for (const Made& m : kMade)
        ASSERT_TRUE(page->addAnnotation(make(m)));

    // As held in memory.
    EXPECT_EQ(page->rotation(), 270);
    expectNear(page->boundsForBox(PDFBox::Crop), crop);
    ASSERT_EQ(page->annotations().size(), kMade.size());
    for (size_t i = 0; i < kMade.size(); ++i)
        expectNear(page->annotations()[i]->bounds(), kMade[i].bounds);

    auto copy = reread(*document);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->pageCount(), 4);
    auto read = copy->pageAt(1);
    EXPECT_EQ(read->rotation(), 270);
    expectNear(read->boundsForBox(PDFBox::Crop), crop);
    EXPECT_EQ(copy->pageAt(0)->rotation(), 0);
    const auto annotations = read->annotations();
    ASSERT_EQ(annotations.size(), kMade.size());
    for (size_t i = 0; i < kMade.size(); ++i) {
        SCOPED_TRACE(subtypeName(kMade[i].kind).toStdString());
        const auto& a = annotations[i];
        EXPECT_EQ(a->type(), subtypeName(kMade[i].kind));
        expectNear(a->bounds(), kMade[i].bounds);
        if (kMade[i].color.isValid())
            EXPECT_EQ(a->color(), kMade[i].color);
        else
            EXPECT_FALSE(a->color().isValid());
        EXPECT_EQ(a->contents().value_or("<none>"), kMade[i].contents);
        EXPECT_EQ(a->userName(), QString("Quor"));
        EXPECT_TRUE(a->shouldPrint());
    }
    EXPECT_EQ(annotations[3]->iconType(), 0);
    EXPECT_DOUBLE_EQ(annotations[2]->borderWidth(), 2);
    ASSERT_TRUE(annotations[4]->font().has_value());
    EXPECT_EQ(annotations[4]->font()->size, 15);
    EXPECT_EQ(annotations[4]->fontColor(), QColor(0, 0, 255));
    const auto ink = annotations[5]->inkPaths();
    ASSERT_EQ(ink.size(), 2u);
    ASSERT_EQ(ink[0].size(), 3u);
    EXPECT_NEAR(ink[0][1].x(), 30, 0.01);
    EXPECT_NEAR(ink[0][1].y(), 20, 0.01);
    EXPECT_NEAR(annotations[5]->borderWidth(), 1.65, 0.001);
}

TEST(RoundTrip, DetachedAnnotationHoldsItsPropertiesUntilAdded)
{
    auto note = PDFAnnotation::create({10, 20, 30, 40}, AnnotationKind::Text);
    EXPECT_EQ(note->type(), "Text");
    EXPECT_EQ(note->page(), nullptr);
    EXPECT_FALSE(note->contents().has_value());
    EXPECT_FALSE(note->color().isValid());
    EXPECT_FALSE(note->shouldPrint());
    note->setContents("x");
    note->setColor(QColor(1, 2, 3));
    EXPECT_EQ(note->contents(), QString("x"));
    EXPECT_EQ(note->color(), QColor(1, 2, 3));
    EXPECT_EQ(note->bounds(), QRectF(10, 20, 30, 40));
}

TEST(RoundTrip, RemovedPageInsertedElsewhereKeepsIdentityAndAnnotations)
{
    auto document = test::openCorpus(kFourPages);
    ASSERT_NE(document, nullptr);
    auto first = document->pageAt(0);
    auto note = make(kMade[3]);
    ASSERT_TRUE(first->addAnnotation(note));
    const QString firstText = first->string();

    document->removePageAt(0);
    EXPECT_EQ(document->pageCount(), 3);
    EXPECT_EQ(document->indexForPage(*first), -1);
    EXPECT_EQ(first->document(), nullptr);
    EXPECT_NE(document->pageAt(0), first);
    // A removed page still answers for itself.
    EXPECT_EQ(first->annotations(), std::vector<std::shared_ptr<PDFAnnotation>>{note});
    EXPECT_EQ(note->page(), first);
    EXPECT_EQ(first->string(), firstText);
    EXPECT_FALSE(first->render(0.25).isNull());

    ASSERT_TRUE(document->insertPage(first, 2));
    EXPECT_EQ(document->pageCount(), 4);
    EXPECT_EQ(document->pageAt(2), first);
    EXPECT_EQ(document->indexForPage(*first), 2);
    EXPECT_EQ(first->document(), document);
    EXPECT_EQ(first->annotations(), std::vector<std::shared_ptr<PDFAnnotation>>{note});
    // Every other page keeps its object and its place in order.
    const auto second = document->pageAt(0);
    EXPECT_EQ(document->indexForPage(*second), 0);

    auto copy = reread(*document);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->pageCount(), 4);
    EXPECT_EQ(copy->pageAt(2)->string(), firstText);
    ASSERT_EQ(copy->pageAt(2)->annotations().size(), 1u);
    EXPECT_EQ(copy->pageAt(2)->annotations()[0]->contents(), kMade[3].contents);
    for (int i : {0, 1, 3})
        EXPECT_TRUE(copy->pageAt(i)->annotations().empty());
}

TEST(RoundTrip, RemovedAnnotationAddedBackIsTheSameObjectAndWrittenAgain)
{
    auto document = test::openCorpus(kFourPages);
    auto page = document->pageAt(0);
    auto box = make(kMade[2]);
    ASSERT_TRUE(page->addAnnotation(box));
    const auto before = page->annotations();

    page->removeAnnotation(box);
    EXPECT_TRUE(page->annotations().empty());
    EXPECT_EQ(box->page(), nullptr);
    EXPECT_TRUE(reread(*document)->pageAt(0)->annotations().empty());

    // Changed while off the page; drawn with the change once back.
    box->setColor(QColor(0, 160, 0));
    ASSERT_TRUE(page->addAnnotation(box));
    EXPECT_EQ(page->annotations(), before);
    EXPECT_EQ(box->page(), page);
    auto copy = reread(*document);
    ASSERT_EQ(copy->pageAt(0)->annotations().size(), 1u);
    EXPECT_EQ(copy->pageAt(0)->annotations()[0]->color(), QColor(0, 160, 0));

    // Not on another page, and only once on its own.
    EXPECT_FALSE(document->pageAt(1)->addAnnotation(box));
    EXPECT_TRUE(page->addAnnotation(box));
    EXPECT_EQ(page->annotations().size(), 1u);
}

TEST(RoundTrip, SerialisingLeavesTheDocumentAsItWas)
{
    auto document = test::openCorpus("006-pdflatex-outline/pdflatex-outline.pdf");
    ASSERT_NE(document, nullptr);
    std::vector<std::shared_ptr<PDFPage>> pages;
    for (int i = 0; i < document->pageCount(); ++i)
        pages.push_back(document->pageAt(i));
    auto note = make(kMade[3]);
    ASSERT_TRUE(pages[1]->addAnnotation(note));
    auto removed = pages[3];
    document->removePageAt(3);
    const auto links = pages[0]->annotations();

    const auto first = document->dataRepresentation();
    ASSERT_TRUE(first.has_value());
    const auto second = document->dataRepresentation();
    ASSERT_TRUE(second.has_value());
    // Writing twice writes the same document (the file identifier differs each time).
    auto firstRead = PDFDocument::fromData(*first);
    auto secondRead = PDFDocument::fromData(*second);
    ASSERT_TRUE(firstRead && secondRead);
    EXPECT_EQ(firstRead->string(), secondRead->string());
    EXPECT_EQ(firstRead->pageAt(1)->annotations().size(), secondRead->pageAt(1)->annotations().size());

    EXPECT_EQ(document->pageCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(document->pageAt(i), pages[static_cast<size_t>(i)]);
    EXPECT_EQ(pages[0]->annotations(), links);
    EXPECT_EQ(note->page(), pages[1]);
    EXPECT_NE(document->outlineRoot(), nullptr);
    // The removed page is not written, and can still go back in after saving.
    auto copy = PDFDocument::fromData(*first);
    EXPECT_EQ(copy->pageCount(), 3);
    ASSERT_TRUE(document->insertPage(removed, 0));
    EXPECT_EQ(document->pageAt(0), removed);
    EXPECT_EQ(reread(*document)->pageCount(), 4);
    // Edits after a save land in the next save.
    pages[2]->setRotation(90);
    EXPECT_EQ(reread(*document)->pageAt(3)->rotation(), 90);
}

TEST(RoundTrip, DetachedPagesAreGraftedIntoADocumentKeepingTheirObjects)
{
    auto source = test::openCorpus(kFourPages);
    auto original = source->pageAt(2);
    ASSERT_TRUE(original->addAnnotation(make(kMade[0])));
    original->setRotation(90);

    auto document = PDFDocument::create();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->pageCount(), 0);
    auto copy = original->copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->document(), nullptr);
    auto copiedNote = copy->annotations();
    ASSERT_EQ(copiedNote.size(), 1u);
    auto blank = PDFPage::blank();
    ASSERT_NE(blank, nullptr);
    auto note = make(kMade[3]);
    ASSERT_TRUE(blank->addAnnotation(note));

    ASSERT_TRUE(document->insertPage(copy, 0));
    ASSERT_TRUE(document->insertPage(blank, 0));
    EXPECT_EQ(document->pageCount(), 2);
    EXPECT_EQ(document->pageAt(0), blank);
    EXPECT_EQ(document->pageAt(1), copy);
    EXPECT_EQ(copy->document(), document);
    EXPECT_EQ(copy->annotations(), copiedNote);
    EXPECT_EQ(blank->annotations(), std::vector<std::shared_ptr<PDFAnnotation>>{note});
    EXPECT_EQ(note->page(), blank);
    EXPECT_EQ(copy->rotation(), 90);
    EXPECT_EQ(copy->string(), original->string());
    EXPECT_EQ(blank->boundsForBox(PDFBox::Media), QRectF(0, 0, 595, 842));
    // A page of one document does not go into another without a copy.
    EXPECT_FALSE(document->insertPage(source->pageAt(0), 0));
    // The source is untouched by the copy.
    EXPECT_EQ(source->pageCount(), 4);
    EXPECT_EQ(original->annotations().size(), 1u);

    auto read = reread(*document);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->pageCount(), 2);
    EXPECT_EQ(read->pageAt(1)->string(), original->string());
    EXPECT_EQ(read->pageAt(1)->annotations().size(), 1u);
    EXPECT_EQ(read->pageAt(0)->annotations().size(), 1u);
    EXPECT_EQ(read->pageAt(1)->rotation(), 90);
}

TEST(RoundTrip, PagesCopiedOneByOneShareTheirFontsAgain)
{
    // The four pages use the same fonts; copied one at a time into a new document (as
    // merging does) they must not each bring their own copy.
    auto source = test::openCorpus(kFourPages);
    auto merged = PDFDocument::create();
    for (int i = 0; i < source->pageCount(); ++i)
        ASSERT_TRUE(merged->insertPage(source->pageAt(i)->copy(), merged->pageCount()));
    const auto original = source->dataRepresentation();
    const auto copy = merged->dataRepresentation();
    ASSERT_TRUE(original && copy);
    EXPECT_LT(copy->size(), original->size() * 11 / 10);
    auto read = PDFDocument::fromData(*copy);
    ASSERT_EQ(read->pageCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read->pageAt(i)->string(), source->pageAt(i)->string());
}

TEST(RoundTrip, CopyingAPageWithAnEndlessChainOfObjectsStaysBounded)
{
    // A hostile page: its resources hold a chain of 100000 arrays, each referring to the next.
    std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R"
        " /Resources << /Chain 5 0 R >> >>",
        test::streamObject("0 0 1 rg 20 20 100 100 re f"),
    };
    const int chain = 100000;
    for (int i = 0; i < chain; ++i)
        objects.push_back(i + 1 < chain ? "[" + QByteArray::number(i + 6) + " 0 R]" : QByteArray("[]"));
    auto source = PDFDocument::fromData(test::buildPdf(objects));
    ASSERT_NE(source, nullptr);
    auto copy = source->pageAt(0)->copy();
    ASSERT_NE(copy, nullptr);
    auto document = PDFDocument::create();
    ASSERT_TRUE(document->insertPage(copy, 0));
    auto read = reread(*document);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->pageCount(), 1);
    EXPECT_FALSE(read->pageAt(0)->render(0.5).isNull());
}


// Two pages of Helvetica text: the first page's contents are a long, unfiltered stream of
// numbered lines, the second page's a short one.
QByteArray twoPageTextPdf(const QByteArray& longContent, const QByteArray& shortContent)
{
    const QList<QByteArray> bodies = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R /Resources << /Font << /F1 7 0 R >> >> >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 6 0 R /Resources << /Font << /F1 7 0 R >> >> >>",
        "<< /Length " + QByteArray::number(longContent.size()) + " >>\nstream\n" + longContent + "\nendstream",
        "<< /Length " + QByteArray::number(shortContent.size()) + " >>\nstream\n" + shortContent + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray out = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// A content stream of sixty lines of text, long enough to be compressed; lines gets the lines.
QByteArray longPageContent(QStringList& lines)
{
    QByteArray content = "BT /F1 9 Tf 50 800 Td 11 TL\n";
    for (int i = 0; i < 60; ++i) {
        lines.append(QStringLiteral("Line %1 of the long page").arg(i));
        content += "(" + lines.back().toLatin1() + ") '\n";
    }
    return content + "ET";
}

TEST(RoundTrip, LongStreamsAreWrittenCompressedAndShortOnesAsTheyAre)
{
    QStringList lines;
    const QByteArray longContent = longPageContent(lines);
    const QByteArray shortContent = "BT /F1 9 Tf 50 800 Td (Short page) Tj ET";
    auto document = PDFDocument::fromData(twoPageTextPdf(longContent, shortContent));
    ASSERT_NE(document, nullptr);
    const auto bytes = document->dataRepresentation();
    ASSERT_TRUE(bytes.has_value());
    // The long stream is not in the file as written but deflated (the whole file is shorter
    // than it); the short one is stored as it is.
    EXPECT_FALSE(bytes->contains("Line 30 of the long page"));
    EXPECT_LT(bytes->size(), longContent.size());
    EXPECT_TRUE(bytes->contains(shortContent));
    // Both read back as they were, and so does a copy written from the copy.
    auto copy = PDFDocument::fromData(*bytes);
    ASSERT_NE(copy, nullptr);
    const auto again = copy->dataRepresentation();
    ASSERT_TRUE(again.has_value());
    for (const auto& read : {copy, PDFDocument::fromData(*again)}) {
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->pageCount(), 2);
        const QString text = read->pageAt(0)->string();
        for (const QString& line : lines)
            EXPECT_TRUE(text.contains(line)) << line.toStdString();
        EXPECT_EQ(read->pageAt(1)->string().trimmed(), QStringLiteral("Short page"));
    }
}

// While no page has left the page tree the document is written once, as it is: what its
// trailer no longer reaches (an annotation taken off its page) stays out of the bytes, a long
// plain stream is deflated in the bytes only, and the document reads and writes the same
// afterwards (a stream put back wrongly would read as garbage in the second copy).
TEST(RoundTrip, DocumentWithItsPagesAsReadIsWrittenWithWhatItStillReaches)
{
    QStringList lines;
    const QByteArray longContent = longPageContent(lines);
    auto document = PDFDocument::fromData(twoPageTextPdf(longContent, "BT ET"));
    ASSERT_NE(document, nullptr);
    auto page = document->pageAt(0);
    auto kept = make({AnnotationKind::Square, {100, 560, 90, 60}, QColor(220, 40, 40), "kept-box-4711"});
    auto gone = make({AnnotationKind::Square, {100, 360, 90, 60}, QColor(20, 40, 220), "gone-box-0815"});
    ASSERT_TRUE(page->addAnnotation(kept));
    ASSERT_TRUE(page->addAnnotation(gone));
    ASSERT_TRUE(document->dataRepresentation()->contains("gone-box-0815"));
    page->removeAnnotation(gone);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const auto bytes = document->dataRepresentation();
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(bytes->contains("kept-box-4711"));
        EXPECT_FALSE(bytes->contains("gone-box-0815"));
        EXPECT_FALSE(bytes->contains("Line 30 of the long page"));
        auto read = PDFDocument::fromData(*bytes);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->pageCount(), 2);
        const QString text = read->pageAt(0)->string();
        for (const QString& line : lines)
            EXPECT_TRUE(text.contains(line)) << line.toStdString();
        ASSERT_EQ(read->pageAt(0)->annotations().size(), 1u);
        EXPECT_EQ(read->pageAt(0)->annotations()[0]->contents(), std::optional<QString>(QStringLiteral("kept-box-4711")));
    }
    // The document in memory is the one it was: same pages and annotations, and an edit after
    // the writes lands in the next one.
    EXPECT_EQ(document->pageAt(0), page);
    EXPECT_EQ(page->annotations(), std::vector<std::shared_ptr<PDFAnnotation>>{kept});
    page->setRotation(90);
    kept->setContents(QStringLiteral("kept-box-changed"));
    auto edited = PDFDocument::fromData(*document->dataRepresentation());
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->pageAt(0)->rotation(), 90);
    ASSERT_EQ(edited->pageAt(0)->annotations().size(), 1u);
    EXPECT_EQ(edited->pageAt(0)->annotations()[0]->contents(), std::optional<QString>(QStringLiteral("kept-box-changed")));
}

}  // namespace
}  // namespace quor
