// ColorOption and InkPalette: the program's two fixed lists of named colours.
//
// InkPalette::inks() are the writing colours of typed text and signatures (indexed by
// SigningDraft::writingColor); InkPalette::highlights() colour markup annotations and notes
// (indexed by the workspace's palette index). Each list is built once, on first use, safely
// against concurrent first use, and never changes afterwards; the references stay valid for the
// life of the process. Never throws.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace quor {

class ColorOption {
public:
    // The title is looked up in the application's translations with the text itself as key
    // (no translations are shipped, so it reads as given); the colour comes from colorFromHex.
    ColorOption(const QString& title, quint32 hex);

    const QString& title() const { return title_; }
    const QColor& color() const { return color_; }

    bool operator==(const ColorOption& other) const = default;

private:
    QString title_;
    QColor color_;
};

namespace InkPalette {

// "墨黑", "深蓝", "暗红".
const QList<ColorOption>& inks();
// "黄色", "绿色", "蓝色", "粉色", "橙色".
const QList<ColorOption>& highlights();

}  // namespace InkPalette

}  // namespace quor
