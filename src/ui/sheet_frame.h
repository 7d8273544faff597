// The pieces every sheet is made of.
//
// Sheet: a QDialog that paints Theme::frame behind its content, follows the appearance (its
// palette is rebuilt when Appearance changes) and maps the keys of a sheet: Escape runs
// reject(), Return and Enter click the default button when it is enabled.
// SheetButton: a text button drawn with the Press look; the solid one is the default action.
// ThemedLabel: a label whose text colour is a Theme pair, resolved again whenever the
// appearance changes; with tabular set, digits keep one width (counts that change).
// tint(): gives a native control (slider, check box, pop-up) the page-selection colour as its
// accent.
// Sizes in points (logical pixels). Threading: UI thread. Nothing throws.
#pragma once

#include "ui/press.h"
#include "ui/theme.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QString>

namespace quor {

class SheetButton : public PressButton {
    Q_OBJECT

public:
    SheetButton(const QString& title, bool solid, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter& painter, const QRectF& rect, const QColor& foreground) override;

private:
    QFont labelFont() const;
};

class ThemedLabel : public QLabel {
    Q_OBJECT

public:
    ThemedLabel(const QString& text, ThemeColor color, const QFont& font, QWidget* parent = nullptr);

    void setColor(ThemeColor color);
    // Digits of equal width; the label then stays on one line.
    void setTabular(bool tabular);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();

    ThemeColor color_;
    bool tabular_ = false;
};

// Gives a native control the page-selection accent, now and after every appearance change.
void tint(QWidget& control);

class Sheet : public QDialog {
    Q_OBJECT

public:
    explicit Sheet(QWidget* parent = nullptr);

    SheetButton* defaultButton() const { return defaultButton_; }

protected:
    void setDefaultButton(SheetButton* button) { defaultButton_ = button; }
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<SheetButton> defaultButton_;
};

}  // namespace quor
