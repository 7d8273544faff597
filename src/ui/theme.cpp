/*
 * Turns colour pairs into concrete colours and builds the interface font and the application
 * palette. ThemeColor::color asks the shared Appearance at each call, while palette takes the
 * appearance as an argument and stores resolved values. A palette therefore does not follow a
 * later change of appearance and has to be built again.
 */
#include "ui/theme.h"

#include "signing/color_hex.h"
#include "workspace/appearance.h"

namespace quor {

QColor ThemeColor::resolve(bool dark) const
{
    QColor c = colorFromHex(dark ? dark_ : light_);
    // Opaque pairs skip this step; hover.opacity(0.5) arrives here with 0.08 * 0.5 = 0.04.
    if (alpha_ < 1)
        c.setAlphaF(float(alpha_));
    return c;
}

QColor ThemeColor::color() const
{
    return resolve(Appearance::shared().dark());
}

namespace Theme {

QString fontFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

QFont font(qreal size, QFont::Weight weight)
{
    QFont f(fontFamily());
    // Pixel sizes are whole and must be above zero: 12.5 becomes 13, and 0.3 becomes 1.
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPalette palette(bool dark)
{
    const auto c = [dark](const ThemeColor& t) { return t.resolve(dark); };
    QPalette p;
    // Both groups get the same colours, so native controls keep their look when the window loses
    // focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, c(frame));
        p.setColor(group, QPalette::WindowText, c(ink));
        p.setColor(group, QPalette::Base, c(floating));
        p.setColor(group, QPalette::AlternateBase, c(panel));
        p.setColor(group, QPalette::Text, c(ink));
        p.setColor(group, QPalette::PlaceholderText, c(subtle));
        p.setColor(group, QPalette::Button, c(floating));
        p.setColor(group, QPalette::ButtonText, c(ink));
        p.setColor(group, QPalette::Highlight, c(active));
        p.setColor(group, QPalette::HighlightedText, c(ink));
        p.setColor(group, QPalette::ToolTipBase, c(floating));
        p.setColor(group, QPalette::ToolTipText, c(ink));
        p.setColor(group, QPalette::Mid, c(edge));
        p.setColor(group, QPalette::Midlight, c(edge));
        p.setColor(group, QPalette::Dark, c(desk));
        p.setColor(group, QPalette::Light, c(floating));
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, 80));
        p.setColor(group, QPalette::BrightText, c(onInk));
        p.setColor(group, QPalette::Link, c(accent));
    }
    // Disabled text is ink at 32 % opacity. Roles not set for this group keep the values of the
    // default-constructed palette.
    QColor disabled = c(ink);
    disabled.setAlphaF(0.32f);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Window, c(frame));
    p.setColor(QPalette::Disabled, QPalette::Base, c(floating));
    p.setColor(QPalette::Disabled, QPalette::Button, c(floating));
    return p;
}

}  // namespace Theme

}  // namespace quor
