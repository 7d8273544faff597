// Internal to the engine: the text of a ToUnicode CMap for 2-byte codes, so that text drawn
// with an embedded subset font copies and searches as the characters it was shaped from.
// Threading: any thread (pure function). Errors: nothing throws.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace quor::detail {

// Codes without text are left out; a code may stand for several characters (a ligature).
QByteArray toUnicodeCMap(const std::map<unsigned, QString>& textForCode);

}  // namespace quor::detail
