// File-manager operations: nothing is ever replaced, failures carry the system's error.
#include "io/file_manager.h"
#include "io/paper_error.h"
#include "io_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace quor {
namespace {

using test::readBytes;
using test::writeBytes;

// The errno of the FileSystemError the call throws; 0 when it does not throw.
int errorOf(const std::function<void()>& call)
{
    // Only FileSystemError is caught here. Any other exception leaves the helper and fails the
    // running test, so it cannot be mistaken for an errno.
    try {
        call();
    } catch (const FileSystemError& error) {
        return error.code();
    }
    // Every expected code in these tests is nonzero, so a call that succeeds where it should fail
    // shows up as a mismatch with 0.
    return 0;
}

TEST(FileManager, MoveNeverReplacesAndLeavesBothIntact)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    writeBytes(d + "/a", "first");
    writeBytes(d + "/b", "second");
    ASSERT_TRUE(QDir(d).mkpath("f/inner"));
    writeBytes(d + "/f/inner/x", "in folder");
    ASSERT_TRUE(QDir(d).mkdir("g"));
    // The link is made at the second path and points to the first, which does not exist. The name
    // is therefore taken although QFile::exists, which follows links, would report it as absent.
    ASSERT_TRUE(QFile::link(d + "/nowhere", d + "/dangling"));

    EXPECT_EQ(errorOf([&] { FileManager::moveNoReplace(d + "/a", d + "/b"); }), EEXIST);
    EXPECT_EQ(errorOf([&] { FileManager::moveNoReplace(d + "/a", d + "/g"); }), EEXIST);
    // A plain POSIX rename puts a folder over an empty folder without complaint, so this case
    // tells a move that refuses from one that merely renames.
    EXPECT_EQ(errorOf([&] { FileManager::moveNoReplace(d + "/f", d + "/g"); }), EEXIST);
    EXPECT_EQ(errorOf([&] { FileManager::moveNoReplace(d + "/a", d + "/dangling"); }), EEXIST);
    EXPECT_EQ(errorOf([&] { FileManager::moveNoReplace(d + "/none", d + "/c"); }), ENOENT);
    EXPECT_EQ(readBytes(d + "/a"), "first");
    EXPECT_EQ(readBytes(d + "/b"), "second");
    EXPECT_FALSE(QFile::exists(d + "/nowhere"));

    // Moves to free names work, folders with their content included.
    FileManager::moveNoReplace(d + "/a", d + "/c");
    FileManager::moveNoReplace(d + "/f", d + "/h");
    EXPECT_FALSE(FileManager::exists(d + "/a"));
    EXPECT_EQ(readBytes(d + "/c"), "first");
    EXPECT_EQ(readBytes(d + "/h/inner/x"), "in folder");
}

TEST(FileManager, WriteNewFileRefusesAnythingAtThePath)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    writeBytes(d + "/old", "keep me");
    ASSERT_TRUE(QFile::link(d + "/target-of-link", d + "/link"));

    EXPECT_EQ(errorOf([&] { FileManager::writeNewFile(d + "/old", "new"); }), EEXIST);
    EXPECT_EQ(readBytes(d + "/old"), "keep me");
    // A dangling link is not followed: nothing is created where it points.
    EXPECT_EQ(errorOf([&] { FileManager::writeNewFile(d + "/link", "new"); }), EEXIST);
    EXPECT_FALSE(QFile::exists(d + "/target-of-link"));
    EXPECT_EQ(errorOf([&] { FileManager::writeNewFile(d + "/no/such/folder", "new"); }), ENOENT);

    QByteArray large(3 * 1024 * 1024 + 7, '\0');
    // The low byte of i * 31 is stored, for example 23 for i = 9 (279 - 256). Neighbouring bytes
    // differ, and the size is no multiple of a usual block size, so a lost tail or a piece shifted
    // by a few bytes breaks the comparison.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31);
    FileManager::writeNewFile(d + "/new", large);
    EXPECT_EQ(FileManager::readFile(d + "/new"), large);
}

TEST(FileManager, CreateFolderMakesOneLevelOnly)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    EXPECT_EQ(errorOf([&] { FileManager::createFolder(d + "/a/b"); }), ENOENT);
    // The failed call must not leave the parent behind, as a recursive creation would.
    EXPECT_FALSE(FileManager::exists(d + "/a"));
    FileManager::createFolder(d + "/a");
    EXPECT_TRUE(QFileInfo(d + "/a").isDir());
    EXPECT_EQ(errorOf([&] { FileManager::createFolder(d + "/a"); }), EEXIST);
}

TEST(FileManager, RemoveTakesFoldersWholeButNeverFollowsLinks)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    writeBytes(d + "/outside", "not inside");
    ASSERT_TRUE(QDir(d).mkpath("tree/sub"));
    writeBytes(d + "/tree/sub/file", "x");
    ASSERT_TRUE(QFile::link(d + "/outside", d + "/tree/link-to-file"));
    // This link leads back to the folder that holds both the tree and the outside file. A removal
    // that descended through it would delete that file too.
    ASSERT_TRUE(QFile::link(d, d + "/tree/link-to-folder"));

    FileManager::remove(d + "/tree");
    EXPECT_FALSE(FileManager::exists(d + "/tree"));
    EXPECT_EQ(readBytes(d + "/outside"), "not inside");
    EXPECT_EQ(errorOf([&] { FileManager::remove(d + "/tree"); }), ENOENT);
}

TEST(FileManager, FailuresAreDescribedByTheSystemWithThePath)
{
    QTemporaryDir dir;
    const QString missing = dir.path() + "/missing.pdf";
    try {
        FileManager::readFile(missing);
        FAIL() << "reading a missing file succeeded";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.code(), ENOENT);
        EXPECT_TRUE(error.message().contains(missing));
        EXPECT_TRUE(error.message().contains(QString::fromLocal8Bit(std::strerror(ENOENT))));
    }
    // On Linux a folder can be opened read-only and only reading it gives EISDIR, so checking the
    // open alone would not be enough.
    EXPECT_EQ(errorOf([&] { FileManager::readFile(dir.path()); }), EISDIR);
    EXPECT_TRUE(FileManager::exists(dir.path()));
    EXPECT_FALSE(FileManager::exists(missing));
    EXPECT_FALSE(FileManager::exists(QString()));
}

}  // namespace
}  // namespace quor
