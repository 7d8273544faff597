// Verified copies: protected and existing files are never written, selections are extracted
// in ascending order without outline, the window's edits reach the copy, and failures leave
// nothing behind.
#include "engine/pdf_annotation.h"
#include "engine/pdf_outline.h"
#include "engine/pdf_page.h"
#include "io/copy_writer.h"
#include "io/document_io.h"
#include "io/paper_error.h"
#include "io_fixtures.h"
#include "support/paper_failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace quor {
namespace {

using test::copyCorpusFile;
using test::folderEntries;
using test::readBytes;

// Expected both when the target is one of the document's originals, even a deleted one, and when
// it is some other file that already exists.
const QString kProtected = QStringLiteral("请换一个新文件名。为保护原件，Quor 不会覆盖已有文件。");
// Expected when a selection cannot be extracted, and when a copy with recognised text cannot be
// serialised.
const QString kNoData = QStringLiteral("未能生成 PDF 数据，修改仍在窗口中。");

using test::paperFailure;

// A document read from its own file in a test folder, with the set of locations that writeCopy
// must refuse as targets.
struct Opened {
    QString path;
    std::shared_ptr<PDFDocument> document;
    QSet<QString> originals;
};

// Works on a copy of the corpus file, so a test may delete it or write beside it without touching
// the corpus.
Opened open(const QString& relative, const QString& folder, const QString& name)
{
    Opened opened;
    opened.path = copyCorpusFile(relative, folder, name);
    opened.document = DocumentIO::read(opened.path);
    // The set holds resolved locations, not paths as typed, so a target spelled through a link or
    // with ".." still meets the same entry.
    opened.originals.insert(canonicalLocation(opened.path));
    return opened;
}

TEST(CopyWriter, NeverWritesOverTheOriginalEvenAfterItWasDeleted)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    ASSERT_TRUE(QDir(d).mkdir("docs"));
    // The link makes docs/a.pdf and alias/a.pdf two names for one file.
    ASSERT_TRUE(QFile::link(d + "/docs", d + "/alias"));
    Opened opened = open("001-trivial/minimal-document.pdf", d + "/docs", "a.pdf");
    const QByteArray before = readBytes(opened.path);

    // While it exists, and through other spellings of its location.
    for (const QString& target : {opened.path, d + "/alias/a.pdf", d + "/docs/../docs/./a.pdf"}) {
        EXPECT_EQ(paperFailure([&] {
                      DocumentIO::writeCopy(*opened.document, opened.originals, target,
                                            std::nullopt, false);
                  }),
                  kProtected)
            << target.toStdString();
    }
    // The message alone would not show that the bytes were left as they were.
    EXPECT_EQ(readBytes(opened.path), before);

    // With the file gone, an existence check can no longer explain the refusal; it has to come
    // from the originals set. The alias spelling still resolves, because the linked folder
    // remains.
    ASSERT_TRUE(QFile::remove(opened.path));
    for (const QString& target : {opened.path, d + "/alias/a.pdf"}) {
        EXPECT_EQ(paperFailure([&] {
                      DocumentIO::writeCopy(*opened.document, opened.originals, target,
                                            std::nullopt, false);
                  }),
                  kProtected)
            << target.toStdString();
    }
    // Still empty: the original was not recreated and no temporary file stayed behind.
    EXPECT_EQ(folderEntries(d + "/docs"), QStringList());
}

TEST(CopyWriter, WritesANewNameOnceAndThenRefusesIt)
{
    QTemporaryDir dir;
    Opened opened = open("024-annotations/annotated_pdf.pdf", dir.path(), "notes.pdf");
    const QString target = dir.path() + "/notes - 副本.pdf";

    // The target is not among the originals, so this first write succeeds. The second call below
    // passes the same set and is refused because the file now exists.
    DocumentIO::writeCopy(*opened.document, opened.originals, target, std::nullopt, false);
    const QByteArray written = readBytes(target);
    std::shared_ptr<PDFDocument> copy = DocumentIO::read(target);
    ASSERT_EQ(copy->pageCount(), 1);
    // A copy may hold more annotations than its source; only a loss fails here.
    EXPECT_GE(copy->pageAt(0)->annotations().size(),
              opened.document->pageAt(0)->annotations().size());
    EXPECT_EQ(folderEntries(dir.path()), QStringList({"notes - 副本.pdf", "notes.pdf"}));

    EXPECT_EQ(paperFailure([&] {
                  DocumentIO::writeCopy(*opened.document, opened.originals, target, std::nullopt,
                                        false);
              }),
              kProtected);
    EXPECT_EQ(readBytes(target), written);
}

// Page texts, to tell pages apart.
QStringList pageTexts(PDFDocument& document)
{
    QStringList texts;
    for (int i = 0; i < document.pageCount(); ++i)
        texts << document.pageAt(i)->string();
    return texts;
}

TEST(CopyWriter, SelectionIsWrittenInAscendingOrderWithoutOutline)
{
    QTemporaryDir dir;
    Opened opened = open("006-pdflatex-outline/pdflatex-outline.pdf", dir.path(), "book.pdf");
    PDFDocument& document = *opened.document;
    document.removePageAt(3);  // a three-page document with an outline
    ASSERT_EQ(document.pageCount(), 3);
    ASSERT_TRUE(document.outlineRoot());
    const QStringList source = pageTexts(document);
    // If both pages had the same text, the order check below would also pass for a reversed copy.
    ASSERT_NE(source[0], source[2]);

    const QString target = dir.path() + "/book - 选页.pdf";
    // The selection is a std::set, so {2, 0} is iterated as 0, 2, and the copy must show source[0]
    // before source[2].
    DocumentIO::writeCopy(document, opened.originals, target, std::set<int>{2, 0}, false);

    std::shared_ptr<PDFDocument> copy = DocumentIO::read(target);
    EXPECT_EQ(pageTexts(*copy), QStringList({source[0], source[2]}));
    // A missing outline root and a root without children both count as no outline.
    std::shared_ptr<PDFOutline> outline = copy->outlineRoot();
    EXPECT_TRUE(!outline || outline->numberOfChildren() == 0);
    // The document in the window is not changed by the extraction.
    EXPECT_EQ(document.pageCount(), 3);
    EXPECT_TRUE(document.outlineRoot());
    EXPECT_EQ(pageTexts(document), source);
}

TEST(CopyWriter, RotationAndCropChangedInTheWindowAreWrittenAndVerified)
{
    QTemporaryDir dir;
    Opened opened = open("004-pdflatex-4-pages/pdflatex-4-pages.pdf", dir.path(), "four.pdf");
    PDFDocument& document = *opened.document;
    document.pageAt(1)->setRotation(90);
    document.pageAt(2)->setRotation(270);
    // Each edge moves by a different amount, so mixed-up edges would show. A 600 x 800 box at the
    // origin would become 490 x 670 at (50, 100).
    const QRectF crop = document.pageAt(3)->boundsForBox(PDFBox::Crop).adjusted(50, 100, -60, -30);
    document.pageAt(3)->setBoundsForBox(crop, PDFBox::Crop);

    const QString target = dir.path() + "/four - 副本.pdf";
    DocumentIO::writeCopy(document, opened.originals, target, std::nullopt, false);
    std::shared_ptr<PDFDocument> copy = DocumentIO::read(target);
    ASSERT_EQ(copy->pageCount(), 4);
    EXPECT_EQ(copy->pageAt(0)->rotation(), 0);
    EXPECT_EQ(copy->pageAt(1)->rotation(), 90);
    EXPECT_EQ(copy->pageAt(2)->rotation(), 270);
    // Both boxes are normalised so that negative sizes cannot disturb the comparison. The 0.01
    // allowed here is stricter than the 0.05 that matchesCrop works with.
    const QRectF written = copy->pageAt(3)->boundsForBox(PDFBox::Crop).normalized();
    EXPECT_NEAR(written.left(), crop.normalized().left(), 0.01);
    EXPECT_NEAR(written.bottom(), crop.normalized().bottom(), 0.01);
    EXPECT_NEAR(written.width(), crop.normalized().width(), 0.01);

    // A selection keeps the rotation of the pages it takes.
    const QString part = dir.path() + "/four - 选页.pdf";
    // Index 2 is the page turned to 270 above; as the only page taken, it is page 0 of the new
    // file.
    DocumentIO::writeCopy(document, opened.originals, part, std::set<int>{2}, false);
    EXPECT_EQ(DocumentIO::read(part)->pageAt(0)->rotation(), 270);
}

TEST(CopyWriter, SelectionOutsideTheDocumentIsRefused)
{
    QTemporaryDir dir;
    Opened opened = open("026-latex-multicolumn/multicolumn.pdf", dir.path(), "three.pdf");
    ASSERT_EQ(opened.document->pageCount(), 3);
    const QString target = dir.path() + "/part.pdf";
    // Valid indices are 0 to 2. One bad index refuses the whole selection, although 0 and 1 in the
    // first two sets are valid. An empty set is refused too, unlike std::nullopt, which copies
    // every page.
    for (const std::set<int>& selection :
         {std::set<int>{0, 3}, std::set<int>{-1, 1}, std::set<int>{}}) {
        EXPECT_EQ(paperFailure([&] {
                      DocumentIO::writeCopy(*opened.document, opened.originals, target, selection,
                                            false);
                  }),
                  kNoData)
            << selection.size();
    }
    EXPECT_EQ(folderEntries(dir.path()), QStringList({"three.pdf"}));
}

// The FileSystemError code of the call; 0 when it throws none.
int fileErrorOf(const std::function<void()>& call)
{
    // Only FileSystemError is turned into a code; an exception of another type passes through and
    // fails the test.
    try {
        call();
    } catch (const FileSystemError& error) {
        return error.code();
    }
    return 0;
}

TEST(CopyWriter, FailedWriteOrMoveLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    Opened opened = open("001-trivial/minimal-document.pdf", d, "a.pdf");

    // The temporary file is written (its name is short) but the move to a name longer than the
    // file system allows fails.
    const QString tooLong = d + "/" + QString(300, u'x') + ".pdf";
    EXPECT_EQ(fileErrorOf([&] {
                  DocumentIO::writeCopy(*opened.document, opened.originals, tooLong, std::nullopt,
                                        false);
              }),
              ENAMETOOLONG);
    // The target's folder is a file: the temporary file cannot be written.
    test::writeBytes(d + "/plain", "a file, not a folder");
    // A path that leads through a regular file gives ENOTDIR, not the ENOENT of a missing folder.
    EXPECT_EQ(fileErrorOf([&] {
                  DocumentIO::writeCopy(*opened.document, opened.originals, d + "/plain/b.pdf",
                                        std::nullopt, false);
              }),
              ENOTDIR);
    // Only the opened document and the file made by this test remain, so the temporary file of the
    // failed move was removed.
    EXPECT_EQ(folderEntries(d), QStringList({"a.pdf", "plain"}));
}

TEST(CopyWriter, RecognisedTextCopyOfABlankPageIsRefused)
{
    QTemporaryDir dir;
    // This document was never read from a file, so the set of originals is empty and the refusal
    // cannot come from a protected location.
    std::shared_ptr<PDFDocument> document = PDFDocument::create();
    ASSERT_TRUE(document->insertPage(PDFPage::blank(), 0));
    const QString target = dir.path() + "/Searchable.pdf";
    const QString failure = paperFailure([&] {
        DocumentIO::writeCopy(*document, {}, target, std::nullopt, true);
    });
    // Where the engine cannot recognise text at all, the copy fails to serialise; where it can,
    // a blank page yields no text. Either way nothing is written.
    if (!document->dataRepresentation(SaveOptions::recognisingText()))
        EXPECT_EQ(failure, kNoData);
    else
        EXPECT_EQ(failure, QStringLiteral("没有识别出文字，请尝试更清晰的扫描件。"));
    EXPECT_EQ(folderEntries(dir.path()), QStringList());
}

TEST(CopyWriter, CanonicalLocationResolvesLinksAndKeepsDeletedFiles)
{
    QTemporaryDir dir;
    // The temporary folder may itself be reached through a link. Expected paths built from its
    // unresolved name would then differ from the results.
    const QString real = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(real).mkdir("docs"));
    ASSERT_TRUE(QFile::link(real + "/docs", real + "/alias"));
    test::writeBytes(real + "/docs/a.pdf", "x");
    ASSERT_TRUE(QFile::link(real + "/docs/a.pdf", real + "/docs/link.pdf"));

    EXPECT_EQ(canonicalLocation(real + "/alias/a.pdf"), real + "/docs/a.pdf");
    // A link in the last place is followed as well, not only links among the folders.
    EXPECT_EQ(canonicalLocation(real + "/docs/link.pdf"), real + "/docs/a.pdf");
    // The file does not exist yet: its folder is resolved, "." is dropped and the name is kept.
    EXPECT_EQ(canonicalLocation(real + "/alias/./new.pdf"), real + "/docs/new.pdf");
    // The folder "gone" does not exist, yet ".." still cancels it.
    EXPECT_EQ(canonicalLocation(real + "/gone/../docs/new.pdf"), real + "/docs/new.pdf");
    // With neither folder nor file present, the path comes back unchanged instead of empty.
    EXPECT_EQ(canonicalLocation(real + "/gone/new.pdf"), real + "/gone/new.pdf");
}

}  // namespace
}  // namespace quor
