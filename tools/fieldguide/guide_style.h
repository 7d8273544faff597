// The field guide's look: page size, margins, fonts and colours, shared by layout and drawings.
// Units: points; page space (origin bottom left, y up).
#pragma once

#include "engine/text_metrics.h"

#include <QColor>
#include <QRectF>
#include <QString>

namespace fieldguide::style {

inline constexpr double kPageWidth = 842;
inline constexpr double kPageHeight = 595;

// The text column and the drawing panel on the right.
inline const QRectF kColumn(56, 56, 392, 470);
inline const QRectF kPanel(486, 56, 300, 482);

inline QString bodyFont() { return QString::fromLatin1(quor::kWrittenFontName); }
inline QString boldFont() { return QStringLiteral("Noto Sans CJK SC:style=Bold"); }
inline QString titleFont() { return QStringLiteral("Noto Serif CJK SC:style=Bold"); }

inline const QColor kInk(0x2E, 0x3A, 0x40);
inline const QColor kMuted(0x6B, 0x7B, 0x80);
inline const QColor kDeep(0x1F, 0x4E, 0x6B);
inline const QColor kTeal(0x2F, 0x8C, 0x8C);
inline const QColor kSeafoam(0xA8, 0xD5, 0xCF);
inline const QColor kPale(0xEA, 0xF4, 0xF2);
inline const QColor kSky(0xD6, 0xEA, 0xF2);
inline const QColor kSand(0xF2, 0xE6, 0xCC);
inline const QColor kSandDark(0xD9, 0xC3, 0x9A);
inline const QColor kCoral(0xE0, 0x7A, 0x5F);
inline const QColor kSun(0xF2, 0xB8, 0x4B);
inline const QColor kRule(0xD5, 0xDE, 0xDF);

}  // namespace fieldguide::style
