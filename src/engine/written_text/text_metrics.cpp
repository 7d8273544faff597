/*
 * Measures a string by shaping it, so kerning and ligatures count towards the width.
 */
#include "engine/text_metrics.h"

#include "engine/written_text/shaped_text.h"

namespace quor {

double textAdvance(const QString& text, const QString& fontName, double size)
{
    return detail::shapeText(text, fontName).advance(size);
}

}  // namespace quor
