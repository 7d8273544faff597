// FillTools: the fill-and-sign panel at the top of the inspector in sign mode. It edits the
// workspace's SigningDraft in place: the text to type onto the page (for the text tool) or
// today's date (for the date tool), the writing colour, the font size or, for the signature
// tool, the greatest signature width, and the hand-drawn signature on the SignaturePad with a
// button that clears it. A finished stroke is appended to the draft and then onSign runs (the
// inspector passes an action that selects the signature tool).
//
// The panel keeps no state of its own: every control shows the draft and follows its change
// signals, so it survives being hidden and shown. The tool is given by the owner (setTool).
// Ownership: the draft must outlive the panel. Sizes in points. Threading: UI thread.
#pragma once

#include "model/tool.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QSlider;

namespace quor {

class PressButton;
class SignaturePad;
class SigningDraft;
class Stepper;
class Swatches;
class ThemeLabel;

class FillTools : public QWidget {
    Q_OBJECT

public:
    FillTools(SigningDraft& draft, Tool tool, std::function<void()> onSign,
              QWidget* parent = nullptr);

    Tool tool() const { return tool_; }
    void setTool(Tool tool);

    // The day as the date tool's entry shows it: year, abbreviated month and day in the
    // user's locale (2025年3月7日 in Chinese).
    static QString dayText(const QDate& date);
    // The caption under the pad for the draft's strokes and the tool.
    static QString captionText(bool hasStrokes, Tool tool);

    // The controls, for tests and for the owner's focus handling.
    QLineEdit* textField() const { return textField_; }
    QWidget* textEntry() const { return textEntry_; }
    ThemeLabel* dateLabel() const { return dateLabel_; }
    Swatches* inkSwatches() const { return inks_; }
    QWidget* widthRow() const { return widthRow_; }
    QSlider* widthSlider() const { return widthSlider_; }
    ThemeLabel* widthValue() const { return widthValue_; }
    QWidget* sizeRow() const { return sizeRow_; }
    Stepper* sizeStepper() const { return sizeStepper_; }
    ThemeLabel* sizeValue() const { return sizeValue_; }
    QAbstractButton* clearButton() const { return clear_; }
    SignaturePad* pad() const { return pad_; }
    ThemeLabel* caption() const { return caption_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTool();
    void showText();
    void showInk();
    void showTextSize();
    void showWidth();
    void showStrokes();

    SigningDraft& draft_;
    Tool tool_;
    std::function<void()> onSign_;

    QWidget* textEntry_;
    QLineEdit* textField_;
    ThemeLabel* dateLabel_;
    Swatches* inks_;
    QWidget* widthRow_;
    QSlider* widthSlider_;
    ThemeLabel* widthValue_;
    QWidget* sizeRow_;
    Stepper* sizeStepper_;
    ThemeLabel* sizeValue_;
    QAbstractButton* clear_;
    SignaturePad* pad_;
    ThemeLabel* caption_;
};

}  // namespace quor
