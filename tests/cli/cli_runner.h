// Running the built quor-cli as a user does, and small fixtures for its tests.
// Each run is a separate process (QProcess) with its own standard output and error.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quor::test {

struct CliRun {
    bool finished = false;  // ended on its own within the time limit
    bool crashed = false;   // ended by a signal it did not handle
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs quor-cli with the arguments and waits at most timeoutMs.
CliRun runCli(const QStringList& args, int timeoutMs = 120'000);

// The path of a file of the shared corpus, e.g. "004-pdflatex-4-pages/pdflatex-4-pages.pdf".
QString corpusFile(const QString& relative);

// Every entry of a folder, hidden ones included (names only, sorted).
QStringList entries(const QString& folder);

// Writes a file with the given bytes; fails the test when that is not possible.
void writeFile(const QString& path, const QByteArray& data);

// A structurally valid PDF whose page tree holds no pages.
QByteArray pdfWithoutPages();

// The JSON document quor-cli info --json prints for a file; empty when the run failed.
QJsonObject infoJson(const QString& path);

}  // namespace quor::test
