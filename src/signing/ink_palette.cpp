/*
 * Builds the two colour lists and hands out references to them. The signing draft stores a
 * position in the ink list, not a colour, so reordering or removing entries changes what an index
 * means.
 */
#include "signing/ink_palette.h"

#include "signing/color_hex.h"

#include <QCoreApplication>

namespace quor {

// The toUtf8() temporary lives until the end of the full expression, long enough for translate(),
// which returns a QString of its own.
ColorOption::ColorOption(const QString& title, quint32 hex)
    : title_(QCoreApplication::translate("ColorOption", title.toUtf8().constData())),
      color_(colorFromHex(hex))
{
}

namespace InkPalette {

// Function-local statics are initialised exactly once, also under concurrent first calls.
const QList<ColorOption>& inks()
{
    static const QList<ColorOption> list{
        ColorOption(QStringLiteral("墨黑"), 0x192F3C),
        ColorOption(QStringLiteral("深蓝"), 0x1A54A5),
        ColorOption(QStringLiteral("暗红"), 0xA43131),
    };
    return list;
}

const QList<ColorOption>& highlights()
{
    static const QList<ColorOption> list{
        ColorOption(QStringLiteral("黄色"), 0xFFD54A),
        ColorOption(QStringLiteral("绿色"), 0x65D7A5),
        ColorOption(QStringLiteral("蓝色"), 0x6AB9F7),
        ColorOption(QStringLiteral("粉色"), 0xFF9187),
        ColorOption(QStringLiteral("橙色"), 0xF4AB56),
    };
    return list;
}

}  // namespace InkPalette

}  // namespace quor
