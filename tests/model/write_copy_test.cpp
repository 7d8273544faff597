// Writing copies from the session: a whole-document copy counts as an export, a copy of
// selected pages does not, and no source file of the document is ever a target.
#include "model_test_support.h"

#include "io/document_io.h"

#include <QFile>

namespace quor {
namespace {

using testing::errorOf;
using testing::newAnnotation;

// Each test gets its own four-page PDF on disk and a session opened on it. Members are destroyed
// in reverse order, so the session goes before the temporary directory is removed.
class WriteCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath("source.pdf");
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixture::build(fixture::numberedPages(4)));
        // Closing flushes the buffered bytes; the next line reads the same path again and needs
        // the complete file.
        file.close();
        session = std::make_unique<DocumentSession>(DocumentIO::read(source), source);
    }

    QTemporaryDir dir;
    QString source;
    std::unique_ptr<DocumentSession> session;
};

TEST_F(WriteCopy, WholeCopyIsAnExportAndHoldsTheEditedDocument)
{
    // The page with index 3 goes to the front, giving 3, 0, 1, 2. The later calls use the new
    // positions: the rotation hits the moved page, and pages()[1] is the page that was first. Its
    // mark reads back with pageNumber 2, which counts from one.
    session->move(PageFocus(3, {3}), 0);
    session->rotate({0}, 270);
    session->add({newAnnotation(AnnotationKind::Square, QRectF(20, 20, 80, 40))},
                 session->pages()[1]->pdf());
    ASSERT_TRUE(session->history().dirty());

    const QString target = dir.filePath("copy.pdf");
    session->writeCopy(target);
    EXPECT_FALSE(session->history().dirty());
    EXPECT_EQ(session->history().exportedRevision(), session->history().revision());

    DocumentSession copy(DocumentIO::read(target), target);
    EXPECT_EQ(testing::order(copy), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(copy.pages()[0]->pdf()->rotation(), 270);
    ASSERT_EQ(copy.marks().size(), 1u);
    EXPECT_EQ(copy.marks()[0].pageNumber, 2);
    EXPECT_EQ(copy.marks()[0].type(), QString("Square"));

    // Dirtiness follows the current revision against the exported one, so redo returns to a state
    // that needs no new export.
    session->undo();  // away from the exported state, and back
    EXPECT_TRUE(session->history().dirty());
    session->redo();
    EXPECT_FALSE(session->history().dirty());
}

TEST_F(WriteCopy, CopyOfSelectedPagesLeavesTheDocumentDirty)
{
    // Without an angle the page turns by 90. It is index 2 here but index 1 in the copy, which
    // starts at page 1.
    session->rotate({2});
    const QString target = dir.filePath("pages.pdf");
    session->writeCopy(target, std::set<int>{1, 2});
    EXPECT_TRUE(session->history().dirty());
    EXPECT_FALSE(session->history().exportedRevision());
    DocumentSession copy(DocumentIO::read(target), target);
    EXPECT_EQ(testing::order(copy), (std::vector<int>{1, 2}));
    EXPECT_EQ(copy.pages()[1]->pdf()->rotation(), 90);
}

TEST_F(WriteCopy, SourcesAndExistingFilesAreNeverTargets)
{
    const QString message = "请换一个新文件名。为保护原件，Quor 不会覆盖已有文件。";
    const QByteArray before = [&] {
        QFile file(source);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    session->rotate({0});
    EXPECT_EQ(errorOf([&] { session->writeCopy(source); }), message);
    // The directory "sub" is never created, so this spelling must be normalised as text to be
    // recognised as the source.
    EXPECT_EQ(errorOf([&] { session->writeCopy(dir.filePath("./sub/../source.pdf")); }), message);

    // An appended file stays protected after the append is undone, even once it is gone
    // from the disk.
    const QString appended = dir.filePath("more.pdf");
    {
        QFile file(appended);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixture::build(fixture::numberedPages(1)));
    }
    session->append({appended}, PageFocus(0, {0}));
    session->undo();
    // With the file gone, a check for existing files could not refuse this target; the refusal has
    // to come from the remembered source.
    QFile::remove(appended);
    EXPECT_EQ(errorOf([&] { session->writeCopy(appended); }), message);
    EXPECT_FALSE(QFile::exists(appended));

    // Refused copies must not count as exports, so the rotation above is still unexported.
    EXPECT_TRUE(session->history().dirty());
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

}  // namespace
}  // namespace quor
