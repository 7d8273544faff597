// Interactive form fields: listing the widgets of a page or the fields of a document, and
// filling them in.
//
// A field is known by its full name (the /T of its ancestors joined with "."). Text and choice
// fields get an appearance drawn by the program's own writer: the value shaped with HarfBuzz and
// embedded as a subset font, so that every viewer shows the same text, Chinese included, along
// the widget's turn (/MK /R); a multi-select list box shows every chosen option highlighted. Check
// boxes and radio buttons switch between the widget's own on and off appearances (made when the
// file has none). Once a value is set, the document no longer asks viewers to make appearances
// of their own (/NeedAppearances is cleared after every widget that would be blank has one).
// Scripts (formatting, calculation, validation) are never run.
// Coordinates: bounds in page space. Threading: the document's thread.
// Errors: nothing throws; setFieldValue reports a refusal as a FieldEditResult.
#pragma once

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quor {

class PDFDocument;
class PDFPage;

enum class FormFieldType { Text, CheckBox, RadioButton, ComboBox, ListBox, PushButton, Signature };

// "text", "checkbox", "radio", "combo", "list", "button", "signature".
QString formFieldTypeName(FormFieldType type);

enum class FieldAlignment { Left = 0, Centre = 1, Right = 2 };

struct PDFFormField {
    QString name;  // full name
    FormFieldType type = FormFieldType::Text;
    QRectF bounds;  // the widget's rectangle (page space); the first widget's for a document list
    int pageIndex = -1;
    bool readOnly = false;
    bool required = false;
    bool multiLine = false;
    bool comb = false;
    bool multiSelect = false;  // list boxes: several options may be chosen at once
    int maxLength = 0;  // 0: no limit
    // Choice fields: the values that may be chosen (export values). Check boxes and radio
    // buttons: the on states of the field's widgets (for a page list, of this widget).
    std::vector<QString> options;
    // Text: the text; choice: the chosen option (empty when none); check box and radio button:
    // the on state that is selected, or "Off".
    QString value;
    // Choice fields: every chosen option (export values, in the order of the options); a
    // multi-select list box may have several, other choice fields at most one. Empty otherwise.
    std::vector<QString> values;
    // Choice fields: the text shown for each option (the export value when it has none).
    std::vector<QString> optionLabels;
    double fontSize = 0;  // from /DA; 0 is automatic size
    FieldAlignment alignment = FieldAlignment::Left;
    // The widget's turn (/MK /R): 0, 90, 180 or 270 degrees anticlockwise; its text runs up the
    // page for 90, right to left upside down for 180, down the page for 270.
    int rotation = 0;
};

// The widgets of the page, in the order of its annotation list.
std::vector<PDFFormField> formWidgets(const PDFPage& page);
// The same for a page the caller knows to be at pageIndex (the page is not looked for in the
// page tree).
std::vector<PDFFormField> formWidgets(const PDFPage& page, int pageIndex);
// The fields of the document, each once, in the order their first widgets appear page by page.
std::vector<PDFFormField> formFields(PDFDocument& document);

enum class FieldEditResult { Done, UnknownField, ReadOnly, NotAnOption, TooLong, NotFillable, Failed };

// Sets the field's value and draws its widgets again. Text fields take any text within the
// maximum length (line breaks only in multi-line fields; they are dropped otherwise); choice
// fields one of their options (by export value or shown text); check boxes and radio buttons one of their on states or "Off".
// Push buttons and signatures are NotFillable. Nothing changes unless the result is Done.
FieldEditResult setFieldValue(PDFDocument& document, const QString& name, const QString& value);
// Chooses the options of a multi-select list box (the value /V becomes an array of them and /I
// their indices, in the order of the options); an option that is not the field's is
// NotAnOption, and several options for a field that takes one are refused the same way.
FieldEditResult setFieldChoices(PDFDocument& document, const QString& name, const std::vector<QString>& choices);

struct FieldValue {
    QString name;
    QString value;
    // When set, the options to choose (export values or shown texts), value being ignored: any
    // number for a multi-select list box (none clears it), at most one for another field.
    std::optional<std::vector<QString>> choices = std::nullopt;
};
// The value and drawn appearance of a field's widgets, kept to be put back (undo).
class FieldSnapshot;

// What a fill of several fields changed, for undo and redo.
struct FieldFill {
    std::shared_ptr<FieldSnapshot> before;  // the named fields as they were (nullptr: none exists)
    std::shared_ptr<FieldSnapshot> after;   // as they are now (nullptr after a refusal)
    std::vector<int> pages;                 // indices of the pages of their widgets, each once
};

// Sets several fields as setFieldValue does, in one pass: the text drawn in one face shares one
// embedded subset. Every value is checked first; on a refusal nothing changes, and refused
// (when given) receives the index of the first refused value. fill (when given) receives the
// fields before and after, read during the same walk of the document's widgets.
FieldEditResult setFieldValues(PDFDocument& document, const std::vector<FieldValue>& values, int* refused = nullptr,
                               FieldFill* fill = nullptr);

std::shared_ptr<FieldSnapshot> snapshotField(PDFDocument& document, const QString& name);
// The same for several fields at once; nullptr when none of them exists.
std::shared_ptr<FieldSnapshot> snapshotFields(PDFDocument& document, const std::vector<QString>& names);
// Puts the value and appearances back as they were when the snapshot was taken.
bool restoreField(PDFDocument& document, const FieldSnapshot& snapshot);

}  // namespace quor
