/*
 * Encodes text as UTF-8 and writes it to a standard stream, with all four writers going through
 * put.
 */
#include "cli/console.h"

#include <QByteArray>

#include <cstdio>
#include <unistd.h>

namespace quor::cli {

namespace {

void put(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    // Flushed on every call so text appears at once, even when the stream is a pipe or file.
    std::fflush(stream);
}

}  // namespace

void writeOut(const QString& text)
{
    put(stdout, text);
}

void writeErr(const QString& text)
{
    put(stderr, text);
}

void printOut(const QString& text)
{
    put(stdout, text + QLatin1Char('\n'));
}

void printErr(const QString& text)
{
    put(stderr, text + QLatin1Char('\n'));
}

bool stderrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

}  // namespace quor::cli
