// File-manager operations on POSIX calls. Nothing here replaces an existing file or folder:
// moves use renameat2(RENAME_NOREPLACE) and new files O_CREAT | O_EXCL.
#include "io/file_manager.h"

#include "io/paper_error.h"

#include <QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace quor::FileManager {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The system's own description of the error, with the path it concerns.
[[noreturn]] void fail(int code, const QString& subject)
{
    const std::string text = std::error_code(code, std::generic_category()).message();
    throw FileSystemError(subject + QStringLiteral(": ") + QString::fromLocal8Bit(text), code);
}

bool isFolder(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Moves without renameat2 support. Files: a hard link cannot replace anything, then the old
// name goes; where the file system has no hard links either, check and rename is the last resort
// (as it is for folders).
void moveWithoutRenameat2(const QByteArray& from, const QByteArray& to, const QString& subject)
{
    if (!isFolder(from)) {
        if (::link(from.constData(), to.constData()) == 0) {
            if (::unlink(from.constData()) != 0) {
                const int code = errno;
                ::unlink(to.constData());  // undo: the new name is ours, made just now
                fail(code, subject);
            }
            return;
        }
        const int code = errno;
        if (code != EPERM && code != EOPNOTSUPP)  // anything but "no hard links here"
            fail(code, subject);
    }
    struct stat info {};
    if (::lstat(to.constData(), &info) == 0)
        fail(EEXIST, subject);
    if (::rename(from.constData(), to.constData()) != 0)
        fail(errno, subject);
}

}  // namespace

bool exists(const QString& path)
{
    // Anything at the path counts, a dangling symbolic link included.
    struct stat info {};
    return !path.isEmpty() && ::lstat(encoded(path).constData(), &info) == 0;
}

void createFolder(const QString& path)
{
    if (::mkdir(encoded(path).constData(), 0777) != 0)
        fail(errno, path);
}

void moveNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(to);
    const QString subject = from + QStringLiteral(" → ") + to;
    if (::syscall(SYS_renameat2, AT_FDCWD, source.constData(), AT_FDCWD, target.constData(),
                  RENAME_NOREPLACE) == 0)
        return;
    const int code = errno;
    if (code != EINVAL && code != ENOSYS)
        fail(code, subject);
    moveWithoutRenameat2(source, target, subject);
}

void remove(const QString& path)
{
    if (!exists(path))
        fail(ENOENT, path);
    std::error_code error;
    // remove_all removes symbolic links themselves and never follows them into folders.
    std::filesystem::remove_all(std::filesystem::path(encoded(path).toStdString()), error);
    if (error)
        fail(error.value(), path);
}

void writeNewFile(const QString& path, const QByteArray& data)
{
    const QByteArray name = encoded(path);
    const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(errno, path);

    int code = 0;
    const char* next = data.constData();
    qint64 left = data.size();
    while (left > 0 && code == 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno != EINTR)
                code = errno;
            continue;
        }
        next += written;
        left -= written;
    }
    if (code == 0 && ::fsync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        ::unlink(name.constData());  // the file is ours: O_EXCL made it
        fail(code, path);
    }
}

QByteArray readFile(const QString& path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(errno, path);

    QByteArray data;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        data.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            fail(code, path);
        }
        data.append(buffer, got);
    }
    ::close(fd);
    return data;
}

}  // namespace quor::FileManager
