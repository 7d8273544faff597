// Internal to the engine: the appearances of form widgets, written by the program.
//
// Text and choice widgets: the value shaped with HarfBuzz in the face chosen for the /DA font
// (the program's written font when that face lacks a character), embedded as a subset, drawn
// in the /DA colour over the widget's background and border (/MK /BG, /MK /BC). The /DA size is
// used as given; 0 fits the text to the box (one line: height and width; multi-line: the
// largest size at which the wrapped lines fit). /Q aligns the line; a comb field spreads its
// characters over maxLength equal cells; a multi-line field wraps at line-break opportunities.
// A list box shows its options one per line with the chosen one highlighted.
// Button widgets: writeButtonStates makes the on and off appearances a check box or radio
// button lacks (a tick or a dot over the background), keeping every state the file has.
// The widget rotation (/MK /R) is not applied.
// Threading: the document's thread. Errors: nothing throws; false leaves the widget as it was.
#pragma once

#include "engine/detail/form_fields.h"

namespace quor::detail {

bool writeFieldAppearance(fz_context* ctx, pdf_document* doc, const WidgetEntry& widget, const QString& value);

bool writeButtonStates(fz_context* ctx, pdf_document* doc, const WidgetEntry& widget, const QString& onState);

}  // namespace quor::detail
