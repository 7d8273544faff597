/*
 * Text is wrapped in two stages: it is first cut into pieces that stay whole, then lines are
 * filled greedily with as many pieces as fit. Punctuation is settled during cutting, by gluing
 * marks to neighbouring pieces, so the filling loop only compares widths. No state survives
 * between calls.
 */
#include "text_flow.h"

#include "engine/text_metrics.h"

#include <stdexcept>

namespace fieldguide {

namespace {

bool closing(QChar c)
{
    return QStringLiteral("，。、；：？！）」』”’》…·%,.;:?!)").contains(c);
}

bool opening(QChar c)
{
    return QStringLiteral("（「『“‘《(").contains(c);
}

bool wordCharacter(QChar c)
{
    // The limit keeps Chinese characters, which also count as letters, out of words; they become
    // single pieces.
    return c.unicode() < 0x2000 && (c.isLetterOrNumber() || c == '-' || c == '\'' || c == '/');
}

// Pieces that a line break may separate.
QStringList pieces(const QString& text)
{
    QStringList out;
    QString prefix;  // opening punctuation waiting for the next piece
    // Waiting marks join the piece here: "(5%)" starts as "(5", then takes "%" and ")".
    auto push = [&](QString piece) {
        piece.prepend(prefix);
        prefix.clear();
        out.append(piece);
    };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == '{') {
            qsizetype end = text.indexOf('}', i + 1);
            if (end < 0)
                throw std::runtime_error("unclosed { in: " + text.toStdString());
            push(text.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (closing(c) && (!out.isEmpty() || !prefix.isEmpty())) {
            if (out.isEmpty())
                prefix += c;
            else
                out.last() += c;
            ++i;
        } else if (opening(c)) {
            prefix += c;
            ++i;
        } else if (c == ' ') {
            // A space hangs on the piece before it, so trimming drops it at a line end; leading
            // spaces vanish.
            if (!out.isEmpty())
                out.last() += c;
            ++i;
        } else if (wordCharacter(c)) {
            qsizetype end = i;
            while (end < text.size() && wordCharacter(text[end]))
                ++end;
            push(text.mid(i, end - i));
            i = end;
        } else {
            push(QString(c));
            ++i;
        }
    }
    if (!prefix.isEmpty())
        out.append(prefix);
    return out;
}

}  // namespace

QStringList wrapText(const QString& text, const QString& fontName, double size, double width)
{
    QStringList lines;
    QString line;
    for (const QString& piece : pieces(text)) {
        const QString candidate = line + piece;
        // An empty line accepts any piece, which avoids emitting a blank line; the width check
        // below then rejects an oversized one.
        if (line.isEmpty() || quor::textAdvance(candidate.trimmed(), fontName, size) <= width) {
            line = candidate;
        } else {
            lines.append(line.trimmed());
            line = piece;
        }
        if (quor::textAdvance(line.trimmed(), fontName, size) > width)
            throw std::runtime_error("too wide for its line: " + piece.toStdString());
    }
    // Empty or blank text yields no lines.
    if (!line.trimmed().isEmpty())
        lines.append(line.trimmed());
    return lines;
}

QString plainText(const QString& text)
{
    QString out = text;
    out.remove('{');
    out.remove('}');
    return out;
}

}  // namespace fieldguide
