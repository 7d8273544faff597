// File-manager operations used by copy writing and batch export. None of them ever replaces
// an existing file or folder. Failures throw FileSystemError with the system's description.
// Threading: any thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace quor::FileManager {

bool exists(const QString& path);
// Creates one folder; its parent must exist (no intermediate folders are made).
void createFolder(const QString& path);
// Moves a file or folder; fails with EEXIST when anything is at the destination
// (renameat2 RENAME_NOREPLACE, or link + unlink where the file system lacks it).
void moveNoReplace(const QString& from, const QString& to);
// Removes a file, or a folder with everything in it.
void remove(const QString& path);
// Writes a new file; fails when anything is at the path (O_CREAT | O_EXCL). A partly written
// file is removed again before the error is thrown.
void writeNewFile(const QString& path, const QByteArray& data);
// Reads a whole file.
QByteArray readFile(const QString& path);

}  // namespace quor::FileManager
