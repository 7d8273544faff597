// Internal to the engine: the appearances of form widgets, written by the program.
//
// Text and choice widgets: the value shaped with HarfBuzz in the face chosen for the /DA font
// (the program's written font when that face lacks a character), embedded as a subset, drawn
// in the /DA colour over the widget's background and border (/MK /BG, /MK /BC). The /DA size is
// used as given; 0 fits the text to the box (one line: height and width; multi-line: the
// largest size at which the wrapped lines fit). /Q aligns the line; a comb field spreads its
// characters over maxLength equal cells; a multi-line field wraps at line-break opportunities.
// A list box shows its options one per line with the chosen ones highlighted.
// Button widgets: writeButtonStates makes the on and off appearances a check box or radio
// button lacks (a tick or a dot over the background), keeping every state the file has.
// A widget turned by /MK /R (90, 180, 270) gets its appearance drawn in the turned box (width
// along the text) with a /Matrix that turns it onto the widget's rectangle, as viewers expect.
// Threading: the document's thread. Errors: nothing throws; false leaves the widget as it was.
#pragma once

#include "engine/detail/form_fields.h"
#include "engine/detail/default_appearance.h"
#include "engine/detail/pdf_rgb.h"
#include "engine/written_text/shaped_text.h"

#include <optional>

namespace quor::detail {

// A text or choice widget laid out for its value, ready to be drawn with an embedded font.
struct FieldLayout {
    struct Line {
        ShapedText shaped;
        double x = 0;
        double baseline = 0;
    };
    pdf_obj* widget = nullptr;  // borrowed from the WidgetEntry
    struct Box {
        double width = 0;
        double height = 0;
        std::optional<PdfRgb> background;
        std::optional<PdfRgb> border;
        double borderWidth = 0;
        int rotation = 0;  // /MK /R: 0, 90, 180 or 270; width and height run along the text
    } box;
    std::shared_ptr<const FontFace> face;
    double size = 12;
    PdfRgb color;
    double inset = 1;
    QByteArray highlight;  // list boxes: the chosen options' background
    std::vector<Line> lines;

    std::vector<const ShapedText*> texts() const;
};

// What laying out a text or choice widget needs from the document, read on the document's
// thread. Laying it out (arrangeField: fonts and shaping, most of the work) needs no document
// and may run on any thread.
struct FieldFrame {
    const WidgetEntry* entry = nullptr;  // borrowed; its widget, field facts and option labels
    FieldLayout::Box box;
    std::optional<DefaultAppearance> da;
    QString fontName;  // the /DA font's base font name
};

std::optional<FieldFrame> readFieldFrame(fz_context* ctx, pdf_document* doc, const WidgetEntry& widget);

// chosen: a list box's chosen options (export values), each row highlighted; when null, the
// one option equal to value.
std::optional<FieldLayout> arrangeField(const FieldFrame& frame, const QString& value,
                                        const std::vector<QString>* chosen = nullptr);

std::optional<FieldLayout> layoutField(fz_context* ctx, pdf_document* doc, const WidgetEntry& widget,
                                       const QString& value, const std::vector<QString>* chosen = nullptr);

struct FieldToArrange {
    FieldFrame frame;
    QString value;
    const std::vector<QString>* chosen = nullptr;  // borrowed
};

// Below this many fields a second thread costs more than it saves (a field is laid out in
// about a tenth of a millisecond).
constexpr size_t kFieldsForTwoThreads = 16;

// arrangeField for each, in order; many fields are shared with a second thread.
std::vector<std::optional<FieldLayout>> arrangeFields(const std::vector<FieldToArrange>& fields);
// Draws the layouts, those in the same face sharing one embedded subset.
bool writeLayouts(fz_context* ctx, pdf_document* doc, const std::vector<FieldLayout>& layouts);

bool writeFieldAppearance(fz_context* ctx, pdf_document* doc, const WidgetEntry& widget, const QString& value,
                          const std::vector<QString>* chosen = nullptr);

bool writeButtonStates(fz_context* ctx, pdf_document* doc, const WidgetEntry& widget, const QString& onState);

}  // namespace quor::detail
