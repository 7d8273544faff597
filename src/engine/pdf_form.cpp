// Form fields: listing widgets and fields, setting values, snapshots for undo.
#include "engine/pdf_form.h"

#include "engine/detail/context.h"
#include "engine/detail/document_handle.h"
#include "engine/detail/field_appearance.h"
#include "engine/detail/form_fields.h"
#include "engine/detail/guard.h"
#include "engine/detail/page_handle.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"

#include <algorithm>
#include <future>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace quor {

using detail::attempt;
using detail::context;
using detail::ObjRef;
using detail::WidgetEntry;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a type is added. The empty string is given only for a value outside the enumeration.
QString formFieldTypeName(FormFieldType type)
{
    switch (type) {
    case FormFieldType::Text: return QStringLiteral("text");
    case FormFieldType::CheckBox: return QStringLiteral("checkbox");
    case FormFieldType::RadioButton: return QStringLiteral("radio");
    case FormFieldType::ComboBox: return QStringLiteral("combo");
    case FormFieldType::ListBox: return QStringLiteral("list");
    case FormFieldType::PushButton: return QStringLiteral("button");
    case FormFieldType::Signature: return QStringLiteral("signature");
    }
    return QString();
}

std::vector<PDFFormField> formWidgets(const PDFPage& page)
{
    // The page's place is looked up first and passed to the overload below, which does the
    // reading.
    return formWidgets(page, page.handle().treeIndex(context()));
}

std::vector<PDFFormField> formWidgets(const PDFPage& page, int pageIndex)
{
    fz_context* ctx = context();
    PageHandle& handle = page.handle();
    std::vector<PDFFormField> list;
    // The entries are temporaries of this loop, so their info can be moved out. The references to
    // the widget and field objects are dropped with them.
    for (WidgetEntry& entry : detail::readWidgets(ctx, handle.doc(), handle.obj.get(), pageIndex))
        list.push_back(std::move(entry.info));
    return list;
}

namespace {

// One entry per field: the first widget's, with the on states of all its widgets.
std::vector<PDFFormField> mergeFields(const std::vector<WidgetEntry>& widgets)
{
    // Keeps the order of first appearance. Widgets named a, b, a give fields a and b, and the
    // third widget is merged into the first entry. Bounds, page index and value stay those of the
    // first widget.
    std::vector<PDFFormField> fields;
    std::unordered_map<QString, size_t> byName;
    for (const WidgetEntry& entry : widgets) {
        // The index offered is the place the entry takes if it is pushed now, so map and list
        // agree only while push_back follows each successful insertion.
        auto [at, added] = byName.try_emplace(entry.info.name, fields.size());
        if (added) {
            fields.push_back(entry.info);
            continue;
        }
        PDFFormField* same = &fields[at->second];
        // Each button widget brings its own on state: two radio widgets with states A and B make
        // one field with options A and B. A state that several widgets share is listed once. For
        // other types, later widgets add nothing.
        if (same->type == FormFieldType::CheckBox || same->type == FormFieldType::RadioButton)
            for (const QString& state : entry.info.options)
                if (std::find(same->options.begin(), same->options.end(), state) == same->options.end())
                    same->options.push_back(state);
    }
    return fields;
}

int codePoints(const QString& text)
{
    // Counts Unicode characters and not UTF-16 units, so a character outside the basic plane,
    // which takes two QChars, counts as one against maxLength.
    return int(text.toUcs4().size());
}

bool isButton(FormFieldType type)
{
    // Push buttons are left out on purpose: they hold no state to switch, and check refuses them
    // before any value is stored.
    return type == FormFieldType::CheckBox || type == FormFieldType::RadioButton;
}

bool hasNormalStream(fz_context* ctx, pdf_obj* widget)
{
    // Stays false when the entry is missing, when the lookup fails, or when /N is a dictionary of
    // states as buttons have it. Ask it only for text and choice widgets.
    bool stream = false;
    attempt(ctx, [&] { stream = pdf_is_stream(ctx, pdf_dict_getl(ctx, widget, PDF_NAME(AP), PDF_NAME(N), nullptr)); });
    return stream;
}

// Once the program has drawn a field, viewers must show the drawn appearances rather than
// make their own (which cannot be relied on to have Chinese glyphs). Widgets the file leaves
// without an appearance get one first, so that clearing the request blanks none of them.
// widgets: every widget of the document (their appearances are looked at as they are now).
void settleAppearances(fz_context* ctx, pdf_document* doc, const std::vector<WidgetEntry>& widgets)
{
    pdf_obj* form = nullptr;
    bool needed = false;
    attempt(ctx, [&] {
        form = pdf_dict_getl(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root), PDF_NAME(AcroForm), nullptr);
        needed = pdf_to_bool(ctx, pdf_dict_gets(ctx, form, "NeedAppearances"));
    });
    // Without the request, viewers already use the appearances in the file, so widgets of other
    // fields are left untouched.
    if (!needed)
        return;
    for (const WidgetEntry& entry : widgets) {
        const FormFieldType type = entry.info.type;
        // A button without a known on state gets one named Yes. Push buttons and signatures match
        // neither branch and are passed over.
        if (isButton(type)) {
            for (const QString& state : entry.info.options.empty() ? std::vector<QString>{QStringLiteral("Yes")}
                                                                   : entry.info.options)
                detail::writeButtonStates(ctx, doc, entry, state);
        } else if ((type == FormFieldType::Text || type == FormFieldType::ComboBox ||
                    type == FormFieldType::ListBox) &&
                   !hasNormalStream(ctx, entry.widget.get())) {
            detail::writeFieldAppearance(ctx, doc, entry, entry.info.value, &entry.info.values);
        }
    }
    // This comes last because the request may only go once the loop has given the blank widgets
    // something to show.
    attempt(ctx, [&] { pdf_dict_dels(ctx, form, "NeedAppearances"); });
}

// Loaded pages hold the widgets as MuPDF read them; they are read again on next use.
void reloadPages(PDFDocument& document)
{
    // The map holds weak references, so only pages somebody still uses are unloaded. Expired
    // entries are skipped.
    for (auto& [number, weak] : document.handle().pages)
        if (auto page = weak.lock())
            page->handle().unload();
}

}  // namespace

std::vector<PDFFormField> formFields(PDFDocument& document)
{
    return mergeFields(detail::readAllWidgets(context(), document.handle().core->doc));
}

namespace {

// A checked value with all that is needed to write it. setFieldValues builds every plan before it
// writes anything, and the layout work later points into the plans, so they must stay in place
// until it is finished.
struct Planned {
    std::vector<WidgetEntry> widgets;
    PDFFormField field;
    QString value;
    // Not set means that value alone counts. Set but empty means that nothing is chosen, which
    // clears the list.
    std::optional<std::vector<QString>> choices;  // multi-select list boxes: the options chosen
};

// The export value that text stands for among a choice field's options (itself, or the export
// value of the option showing it); nullopt when it is neither.
std::optional<QString> optionFor(const PDFFormField& field, const QString& text)
{
    // Export values win over shown texts. With options 1, 2 and labels 2, 3, the text "2" gives
    // option 2, although the label of option 1 reads the same.
    if (std::find(field.options.begin(), field.options.end(), text) != field.options.end())
        return text;
    auto label = std::find(field.optionLabels.begin(), field.optionLabels.end(), text);
    // Labels and options are matched by position, so a label beyond the end of the options has no
    // export value to give.
    if (label == field.optionLabels.end() || size_t(label - field.optionLabels.begin()) >= field.options.size())
        return std::nullopt;
    return field.options.at(size_t(label - field.optionLabels.begin()));
}

// Chosen options in the order of the options, each once.
FieldEditResult checkChoices(const PDFFormField& field, const std::vector<QString>& wanted, std::vector<QString>& chosen)
{
    // One flag per option both sorts and removes duplicates. With options a, b, c, the request c,
    // a, c sets flags 0 and 2 and gives a, c. On NotAnOption, chosen is left as it was.
    std::vector<bool> picked(field.options.size(), false);
    for (const QString& text : wanted) {
        const std::optional<QString> option = optionFor(field, text);
        if (!option)
            return FieldEditResult::NotAnOption;
        // The search cannot miss, because optionFor gives only texts taken from field.options.
        picked[size_t(std::find(field.options.begin(), field.options.end(), *option) - field.options.begin())] = true;
    }
    chosen.clear();
    for (size_t i = 0; i < picked.size(); ++i)
        if (picked[i])
            chosen.push_back(field.options[i]);
    return FieldEditResult::Done;
}

// Checks value against the field and gives the value to store (line breaks dropped from a
// one-line text, a choice's shown text turned into its export value).
FieldEditResult check(Planned& plan, const std::optional<std::vector<QString>>& choices)
{
    // Both are references into the plan: value is rewritten in place, so the caller stores the
    // normalised text and not the one it passed in.
    const PDFFormField& field = plan.field;
    QString& value = plan.value;
    if (field.readOnly)
        return FieldEditResult::ReadOnly;
    if (field.type == FormFieldType::PushButton || field.type == FormFieldType::Signature)
        return FieldEditResult::NotFillable;
    if (choices) {
        // A multi-select field is settled completely here. Its value becomes the first chosen
        // option, or empty when none is chosen, while the full list goes to plan.choices.
        if (field.multiSelect) {
            std::vector<QString> chosen;
            const FieldEditResult result = checkChoices(field, *choices, chosen);
            if (result == FieldEditResult::Done) {
                value = chosen.empty() ? QString() : chosen.front();
                plan.choices = std::move(chosen);
            }
            return result;
        }
        if (choices->size() > 1)
            return FieldEditResult::NotAnOption;
        // For other fields, a list of at most one choice is turned into a plain value and runs
        // through the same checks below. An empty list means Off for a button and an empty value
        // for the rest.
        value = choices->empty() ? (isButton(field.type) ? QStringLiteral("Off") : QString()) : choices->front();
    }
    if (field.type == FormFieldType::Text) {
        // Line breaks go before the length is measured. With a maximum of 5, "ab", a line feed and
        // "cde" pass as five characters in a one-line field, but count as six in a multi-line
        // field and are TooLong.
        if (!field.multiLine)
            value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (field.maxLength > 0 && codePoints(value) > field.maxLength)
            return FieldEditResult::TooLong;
    } else if (field.type == FormFieldType::ComboBox || field.type == FormFieldType::ListBox) {
        // The shown text of an option stands for its export value.
        const std::optional<QString> option = optionFor(field, value);
        // An empty value clears the field even when no option is empty. Any other text must be an
        // option or its label.
        if (!value.isEmpty() && !option)
            return FieldEditResult::NotAnOption;
        if (option)
            value = *option;
        // A single value for a multi-select list is also expressed as choices, so that
        // setFieldValues writes /V and /I together through putChoices and no old indices remain
        // beside a new value.
        if (field.multiSelect)
            plan.choices = value.isEmpty() ? std::vector<QString>{} : std::vector<QString>{value};
    } else if (value != QLatin1String("Off") &&
               std::find(field.options.begin(), field.options.end(), value) == field.options.end()) {
        // The options are the merged on states of all the field's widgets, so any state of the
        // group is accepted, not just the first widget's.
        return FieldEditResult::NotAnOption;
    }
    return FieldEditResult::Done;
}

}  // namespace

FieldEditResult setFieldValue(PDFDocument& document, const QString& name, const QString& value)
{
    return setFieldValues(document, {{name, value, std::nullopt}});
}

FieldEditResult setFieldChoices(PDFDocument& document, const QString& name, const std::vector<QString>& choices)
{
    // The empty text is a placeholder: once choices is set, check derives the value from it.
    return setFieldValues(document, {{name, QString(), choices}});
}

namespace {

// A multi-select list box's value: /V one text or an array of them, /I the chosen indices
// (utf8: the chosen options, indices: their places among the options). Runs inside attempt.
void putChoices(fz_context* ctx, pdf_obj* field, const std::vector<QByteArray>& utf8, const std::vector<int>& indices)
{
    // With nothing chosen, both keys are removed, so neither an old value nor old indices stay
    // behind.
    if (utf8.empty()) {
        pdf_dict_del(ctx, field, PDF_NAME(V));
        pdf_dict_del(ctx, field, PDF_NAME(I));
        return;
    }
    // For options a, b, c with a and c chosen, /V becomes an array of a and c and /I holds 0 and
    // 2. With only c chosen, /V is the plain text c and /I holds 2.
    if (utf8.size() == 1) {
        pdf_dict_put_text_string(ctx, field, PDF_NAME(V), utf8.front().constData());
    } else {
        pdf_obj* values = pdf_dict_put_array(ctx, field, PDF_NAME(V), int(utf8.size()));
        for (const QByteArray& value : utf8)
            pdf_array_push_text_string(ctx, values, value.constData());
    }
    pdf_obj* array = pdf_dict_put_array(ctx, field, PDF_NAME(I), int(indices.size()));
    for (int index : indices)
        pdf_array_push_int(ctx, array, index);
}

}  // namespace

// Values and appearances are listed apart because one field can have several widgets. An empty
// reference records that the key was absent, and restoreField then deletes the key.
class FieldSnapshot {
public:
    struct Widget {
        ObjRef widget;
        ObjRef ap;
        ObjRef as;
    };
    struct Field {
        ObjRef field;
        ObjRef value;
        ObjRef indices;  // /I of a list box
    };
    std::vector<Field> fields;
    std::vector<Widget> widgets;
};

namespace {

// The values and appearances of the named fields' widgets as they are now; nullptr when none
// of the widgets is of those fields.
std::shared_ptr<FieldSnapshot> snapshotOf(fz_context* ctx, const std::vector<WidgetEntry>& widgets,
                                          const std::unordered_set<QString>& wanted)
{
    auto snapshot = std::make_shared<FieldSnapshot>();
    // Wraps a possibly null object, so that an absent key becomes an empty reference.
    const auto held = [](pdf_obj* obj) { return obj ? ObjRef::keep(obj) : ObjRef(); };
    std::set<int> fieldsKept;
    for (const WidgetEntry& entry : widgets) {
        if (!wanted.contains(entry.info.name))
            continue;
        pdf_obj* widget = entry.widget.get();
        pdf_obj* ap = nullptr;
        pdf_obj* as = nullptr;
        attempt(ctx, [&] {
            ap = pdf_dict_get(ctx, widget, PDF_NAME(AP));
            as = pdf_dict_get(ctx, widget, PDF_NAME(AS));
        });
        pdf_obj* fieldObj = entry.field.get();
        // Widgets of one field share its object, so three radio buttons give one Field and three
        // Widget entries. Direct objects have no number of their own (MuPDF reports 0), so the
        // number cannot tell them apart and each is recorded.
        if (fieldsKept.insert(pdf_to_num(ctx, fieldObj)).second || !pdf_is_indirect(ctx, fieldObj)) {
            pdf_obj* value = nullptr;
            pdf_obj* indices = nullptr;
            attempt(ctx, [&] {
                value = pdf_dict_get(ctx, fieldObj, PDF_NAME(V));
                indices = pdf_dict_get(ctx, fieldObj, PDF_NAME(I));
            });
            snapshot->fields.push_back({ObjRef::keep(fieldObj), held(value), held(indices)});
        }
        snapshot->widgets.push_back({ObjRef::keep(widget), held(ap), held(as)});
    }
    // The first matching widget always adds a field, so an empty list means that no widget
    // matched.
    if (snapshot->fields.empty())
        return nullptr;
    return snapshot;
}

}  // namespace

FieldEditResult setFieldValues(PDFDocument& document, const std::vector<FieldValue>& values, int* refused, FieldFill* fill)
{
    fz_context* ctx = context();
    pdf_document* doc = document.handle().core->doc;
    // Read once and used to the end: for both snapshots, for the plans and for settling the
    // appearances. Its info keeps the values from before the fill.
    std::vector<WidgetEntry> all = detail::readAllWidgets(ctx, doc);
    // The widgets of each field by name, so that many values need one walk of the document.
    std::unordered_map<QString, std::vector<size_t>> byName;
    for (size_t k = 0; k < all.size(); ++k)
        byName[all[k].info.name].push_back(k);
    std::vector<Planned> plans;
    for (size_t i = 0; i < values.size(); ++i) {
        Planned plan;
        if (auto found = byName.find(values[i].name); found != byName.end())
            for (size_t k : found->second) {
                const WidgetEntry& entry = all[k];
                plan.widgets.push_back({ObjRef::keep(entry.widget.get()), ObjRef::keep(entry.field.get()), entry.info,
                                        entry.optionLabels, entry.da});
            }
        FieldEditResult result = FieldEditResult::UnknownField;
        if (!plan.widgets.empty()) {
            // All these widgets have the same name, so the merge gives exactly one field.
            plan.field = mergeFields(plan.widgets).front();
            plan.value = values[i].value;
            result = check(plan, values[i].choices);
        }
        // No write has happened yet, so one refused value leaves the document and fill untouched.
        // If the second of three values is refused, refused receives 1.
        if (result != FieldEditResult::Done) {
            if (refused)
                *refused = int(i);
            return result;
        }
        plans.push_back(std::move(plan));
    }

    // Collects failures from here on. One failure makes the final result Failed, but the remaining
    // fields are still worked on.
    bool drawn = true;
    // Text and choice widgets are laid out apart from the document (shaping, most of a fill's
    // work, needs none): their frames are read first, and with many fields the layout runs on
    // other threads while this one sets the values.
    std::vector<detail::FieldToArrange> toArrange;
    for (const Planned& plan : plans) {
        // Buttons have no text to lay out. They switch between states in the loop below.
        if (isButton(plan.field.type))
            continue;
        for (const WidgetEntry& entry : plan.widgets) {
            // Frames are read from the document, so this must happen on the document's thread and
            // before the layout starts. The choices are passed as a pointer into plans, which must
            // not change until the layouts are collected.
            if (auto frame = detail::readFieldFrame(ctx, doc, entry))
                toArrange.push_back({std::move(*frame), plan.value, plan.choices ? &*plan.choices : nullptr});
            else
                drawn = false;
        }
    }
    std::future<std::vector<std::optional<detail::FieldLayout>>> arranging;
    // The task holds toArrange by reference, so the list must not be touched before get(). The
    // future is declared after the list and is therefore destroyed first, and its destructor waits
    // for the task.
    if (toArrange.size() >= detail::kFieldsForTwoThreads)
        arranging = std::async(std::launch::async, [&toArrange] { return detail::arrangeFields(toArrange); });

    if (fill) {
        std::unordered_set<QString> names;
        for (const FieldValue& value : values)
            names.insert(value.name);
        // Has to come after the checks and before the first write, or undo would bring back new
        // values.
        fill->before = snapshotOf(ctx, all, names);
    }
    for (const Planned& plan : plans) {
        const QByteArray utf8 = plan.value.toUtf8();
        std::vector<QByteArray> chosenUtf8;
        std::vector<int> chosenIndices;
        if (plan.choices) {
            for (const QString& option : *plan.choices)
                chosenUtf8.push_back(option.toUtf8());
            // Walking the options and not the choices gives the indices in ascending order.
            for (size_t k = 0; k < plan.field.options.size(); ++k)
                if (std::find(plan.choices->begin(), plan.choices->end(), plan.field.options[k]) != plan.choices->end())
                    chosenIndices.push_back(int(k));
        }
        // The value is stored once, on the field object of the first widget, while appearances are
        // set per widget.
        pdf_obj* fieldObj = plan.widgets.front().field.get();
        const bool button = isButton(plan.field.type);
        if (!attempt(ctx, [&] {
                // A button's value is a PDF name that matches one of its appearance states. Text
                // and choices are stored as text strings.
                if (button)
                    pdf_dict_put_name(ctx, fieldObj, PDF_NAME(V), utf8.constData());
                else if (plan.choices)
                    putChoices(ctx, fieldObj, chosenUtf8, chosenIndices);
                else
                    pdf_dict_put_text_string(ctx, fieldObj, PDF_NAME(V), utf8.constData());
            }))
            drawn = false;
        if (!button)
            continue;
        for (const WidgetEntry& entry : plan.widgets) {
            // These are the states of this widget alone, not the merged ones of the field, so each
            // widget is compared with its own state.
            const QString own = entry.info.options.empty() ? QString() : entry.info.options.front();
            if (!own.isEmpty())
                drawn = detail::writeButtonStates(ctx, doc, entry, own) && drawn;
            // In a group with states A, B and C, the value B gives Off, B, Off, so a radio group
            // shows one button on.
            const QByteArray state = (own == plan.value ? own : QStringLiteral("Off")).toUtf8();
            pdf_obj* widget = entry.widget.get();
            // The attempt stands before "&& drawn" so that it still runs after an earlier failure.
            // The other order would skip it.
            drawn = attempt(ctx, [&] { pdf_dict_put_name(ctx, widget, PDF_NAME(AS), state.constData()); }) && drawn;
        }
    }
    std::vector<detail::FieldLayout> layouts;
    for (std::optional<detail::FieldLayout>& layout :
         arranging.valid() ? arranging.get() : detail::arrangeFields(toArrange)) {
        if (layout)
            layouts.push_back(std::move(*layout));
        else
            drawn = false;
    }
    drawn = detail::writeLayouts(ctx, doc, layouts) && drawn;
    // Must follow writeLayouts. The widgets in all still carry their old values, and those just
    // drawn are passed over because they now have a normal stream.
    settleAppearances(ctx, doc, all);
    // Comes after the last write, so that a page in use does not go on showing widgets read before
    // the fill.
    reloadPages(document);
    if (fill) {
        // The widgets are the same objects, now holding the new values and appearances.
        std::unordered_set<QString> names;
        // Pages are added in the order of the plans, not sorted, and behind whatever the caller's
        // list already holds. Widgets without a page index are left out.
        for (const Planned& plan : plans) {
            names.insert(plan.field.name);
            for (const WidgetEntry& entry : plan.widgets)
                if (entry.info.pageIndex >= 0 &&
                    std::find(fill->pages.begin(), fill->pages.end(), entry.info.pageIndex) == fill->pages.end())
                    fill->pages.push_back(entry.info.pageIndex);
        }
        fill->after = snapshotOf(ctx, all, names);
    }
    return drawn ? FieldEditResult::Done : FieldEditResult::Failed;
}

std::shared_ptr<FieldSnapshot> snapshotField(PDFDocument& document, const QString& name)
{
    return snapshotFields(document, {name});
}

std::shared_ptr<FieldSnapshot> snapshotFields(PDFDocument& document, const std::vector<QString>& names)
{
    fz_context* ctx = context();
    // The set drops repeated names, and names without a widget are ignored.
    return snapshotOf(ctx, detail::readAllWidgets(ctx, document.handle().core->doc),
                      std::unordered_set<QString>(names.begin(), names.end()));
}

bool restoreField(PDFDocument& document, const FieldSnapshot& snapshot)
{
    fz_context* ctx = context();
    bool ok = true;
    // A null value deletes the key, which brings back the state of a field that had no such entry.
    // The attempt comes before "&& ok", so one failure does not stop the remaining entries from
    // being restored.
    auto put = [&](pdf_obj* dict, pdf_obj* key, pdf_obj* value) {
        ok = attempt(ctx, [&] {
                 if (value)
                     pdf_dict_put(ctx, dict, key, value);
                 else
                     pdf_dict_del(ctx, dict, key);
             }) && ok;
    };
    for (const FieldSnapshot::Field& field : snapshot.fields) {
        put(field.field.get(), PDF_NAME(V), field.value.get());
        put(field.field.get(), PDF_NAME(I), field.indices.get());
    }
    for (const FieldSnapshot::Widget& widget : snapshot.widgets) {
        put(widget.widget.get(), PDF_NAME(AP), widget.ap.get());
        put(widget.widget.get(), PDF_NAME(AS), widget.as.get());
    }
    // Needed even after a failed put, since other entries may have changed. /NeedAppearances is
    // not part of a snapshot and stays as the fill left it.
    reloadPages(document);
    return ok;
}

}  // namespace quor
