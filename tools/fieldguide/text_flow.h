// Breaking a paragraph into lines that fit a width, measured exactly as the lines are drawn
// (quor::textAdvance). Chinese text breaks between any two characters, except that closing
// punctuation never starts a line and opening punctuation never ends one; Latin words and
// numbers stay whole; text in {braces} stays on one line.
// Errors: wrapText throws std::runtime_error when a piece that may not break is wider than
// the width.
#pragma once

#include <QString>
#include <QStringList>

namespace fieldguide {

QStringList wrapText(const QString& text, const QString& fontName, double size, double width);

// The text without the braces that mark kept pieces.
QString plainText(const QString& text);

}  // namespace fieldguide
