// Theme: every colour of the window's own drawing, each a pair of values for the dark and the
// light appearance, resolved at the moment it is painted against the process-wide Appearance,
// so a change of appearance needs no rebuild; plus the interface font.
//
// Colours are opaque sRGB from colorFromHex; hover is ink at 8 % opacity in either appearance.
// The interface font is Noto Sans CJK SC (fontconfig's match for "PingFangSC-Regular") sized
// in pixels, which are the design's points (setPointSize would scale by the screen's dpi).
// Threading: UI thread (Appearance). Nothing throws.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

namespace quor {

class ThemeColor {
public:
    constexpr ThemeColor(quint32 dark, quint32 light, qreal alpha = 1)
        : dark_(dark), light_(light), alpha_(alpha)
    {
    }
    // The value under the given appearance: the dark value when dark, else the light one.
    QColor resolve(bool dark) const;
    // The value under the current appearance.
    QColor color() const;
    operator QColor() const { return color(); }
    // The same pair at a further opacity (multiplied).
    ThemeColor opacity(qreal alpha) const { return ThemeColor(dark_, light_, alpha_ * alpha); }

    quint32 darkValue() const { return dark_; }
    quint32 lightValue() const { return light_; }

private:
    quint32 dark_;
    quint32 light_;
    qreal alpha_;
};

namespace Theme {

// A colour decided when drawn: the first value under the dark appearance, the second under
// every other.
constexpr ThemeColor pair(quint32 dark, quint32 light)
{
    return ThemeColor(dark, light);
}

inline constexpr ThemeColor frame = pair(0x202020, 0xFAFAF9);
inline constexpr ThemeColor panel = pair(0x1D1D1D, 0xF7F7F6);
inline constexpr ThemeColor desk = pair(0x111111, 0xE9E9E7);
inline constexpr ThemeColor ink = pair(0xF8F8F8, 0x1C1C1C);
inline constexpr ThemeColor onInk = pair(0x181818, 0xFFFFFF);
inline constexpr ThemeColor subtle = pair(0xAEAEAE, 0x5D5D5D);
inline constexpr ThemeColor accent = pair(0xF5F5F5, 0x181818);
inline constexpr ThemeColor active = pair(0x3D3D3D, 0xE5E5E3);
inline constexpr ThemeColor track = pair(0x151515, 0xEDEDEB);
inline constexpr ThemeColor floating = pair(0x2A2A2A, 0xFFFFFF);
inline constexpr ThemeColor edge = pair(0x353535, 0xDEDEDC);
inline constexpr ThemeColor pageSelection = pair(0xFF7042, 0xD73F14);
inline constexpr ThemeColor hover = ThemeColor(0xF8F8F8, 0x1C1C1C, 0.08);

// The interface font family.
QString fontFamily();
// The interface font at a size in points (logical pixels) and a weight.
QFont font(qreal size = 13, QFont::Weight weight = QFont::Normal);
// The application palette for an appearance: window, base and text from the pairs above, so
// native controls (menus, fields, dialogs) follow the appearance too.
QPalette palette(bool dark);

}  // namespace Theme

}  // namespace quor
