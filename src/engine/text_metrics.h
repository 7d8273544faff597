// Measuring typed text exactly as the program draws it into free-text annotations.
// Fonts are named as the program names them ("PingFangSC-Regular"); fontconfig resolves the
// name (Noto Sans CJK SC here), and the system sans-serif font stands in when it finds none.
// Threading: any thread. Errors: nothing throws.
#pragma once

#include <QString>

namespace quor {

// The name of the font that typed text and dates are written in.
inline constexpr const char* kWrittenFontName = "PingFangSC-Regular";

// The advance width in points of text set in the named font at size points: the same width
// the free-text appearance draws (shaped, kerned, one line).
double textAdvance(const QString& text, const QString& fontName, double size);

}  // namespace quor
