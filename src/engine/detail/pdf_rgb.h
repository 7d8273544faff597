// Internal to the engine: an RGB colour as the engine writes it into content streams and
// appearance strings (text, a form field's background and border, a /DA string).
//
// Components are kept to 16 bits and rounded exactly as QColor keeps and rounds them, so that a
// colour that reaches the engine as a QColor (annotation colours come from the model) and the
// same colour read from a file give the same written digits. The type is plain: code that only
// writes text and fields does not need Qt Gui (the command line's light program is linked
// without it); the conversions to and from QColor are in pdf_rgb_qcolor.h.
// Threading: any thread (a value). Errors: nothing throws; components outside 0..1 are clamped.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstdint>

namespace quor::detail {

struct PdfRgb {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;

    static constexpr PdfRgb black() { return {}; }

    // Components in 0..1 (clamped).
    static PdfRgb fromUnit(float r, float g, float b) { return {unit16(r), unit16(g), unit16(b)}; }
    static PdfRgb fromGray(float gray) { return fromUnit(gray, gray, gray); }
    // Device CMYK turned into RGB by the simple formula viewers use for text colours.
    static PdfRgb fromCmyk(float c, float m, float y, float k)
    {
        // Quantised first, as a colour given in CMYK is stored before it is converted.
        const float cq = unit16(c) / 65535.0f;
        const float mq = unit16(m) / 65535.0f;
        const float yq = unit16(y) / 65535.0f;
        const float kq = unit16(k) / 65535.0f;
        auto channel = [kq](float v) {
            return std::uint16_t(qRound((1.0f - (v * (1.0f - kq) + kq)) * 65535.0f));
        };
        return {channel(cq), channel(mq), channel(yq)};
    }

    // 0..255, rounded.
    int red8() const { return to8(red); }
    int green8() const { return to8(green); }
    int blue8() const { return to8(blue); }
    // 0..1.
    float redF() const { return red / 65535.0f; }
    float greenF() const { return green / 65535.0f; }
    float blueF() const { return blue / 65535.0f; }

    bool operator==(const PdfRgb&) const = default;

private:
    static std::uint16_t unit16(float v) { return std::uint16_t(qRound(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); }
    static int to8(std::uint16_t v) { return (v * 255 + 32767) / 65535; }
};

}  // namespace quor::detail
