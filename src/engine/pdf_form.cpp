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

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace quor {

using detail::attempt;
using detail::context;
using detail::ObjRef;
using detail::WidgetEntry;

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
    fz_context* ctx = context();
    PageHandle& handle = page.handle();
    std::vector<PDFFormField> list;
    for (WidgetEntry& entry : detail::readWidgets(ctx, handle.doc(), handle.obj.get(), handle.treeIndex(ctx)))
        list.push_back(std::move(entry.info));
    return list;
}

namespace {

// One entry per field: the first widget's, with the on states of all its widgets.
std::vector<PDFFormField> mergeFields(const std::vector<WidgetEntry>& widgets)
{
    std::vector<PDFFormField> fields;
    for (const WidgetEntry& entry : widgets) {
        auto same = std::find_if(fields.begin(), fields.end(),
                                 [&](const PDFFormField& f) { return f.name == entry.info.name; });
        if (same == fields.end()) {
            fields.push_back(entry.info);
            continue;
        }
        if (same->type == FormFieldType::CheckBox || same->type == FormFieldType::RadioButton)
            for (const QString& state : entry.info.options)
                if (std::find(same->options.begin(), same->options.end(), state) == same->options.end())
                    same->options.push_back(state);
    }
    return fields;
}

int codePoints(const QString& text)
{
    return int(text.toUcs4().size());
}

bool isButton(FormFieldType type)
{
    return type == FormFieldType::CheckBox || type == FormFieldType::RadioButton;
}

bool hasNormalStream(fz_context* ctx, pdf_obj* widget)
{
    bool stream = false;
    attempt(ctx, [&] { stream = pdf_is_stream(ctx, pdf_dict_getl(ctx, widget, PDF_NAME(AP), PDF_NAME(N), nullptr)); });
    return stream;
}

// Once the program has drawn a field, viewers must show the drawn appearances rather than
// make their own (which cannot be relied on to have Chinese glyphs). Widgets the file leaves
// without an appearance get one first, so that clearing the request blanks none of them.
void settleAppearances(fz_context* ctx, pdf_document* doc)
{
    pdf_obj* form = nullptr;
    bool needed = false;
    attempt(ctx, [&] {
        form = pdf_dict_getl(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root), PDF_NAME(AcroForm), nullptr);
        needed = pdf_to_bool(ctx, pdf_dict_gets(ctx, form, "NeedAppearances"));
    });
    if (!needed)
        return;
    for (const WidgetEntry& entry : detail::readAllWidgets(ctx, doc)) {
        const FormFieldType type = entry.info.type;
        if (isButton(type)) {
            for (const QString& state : entry.info.options.empty() ? std::vector<QString>{QStringLiteral("Yes")}
                                                                   : entry.info.options)
                detail::writeButtonStates(ctx, doc, entry, state);
        } else if ((type == FormFieldType::Text || type == FormFieldType::ComboBox ||
                    type == FormFieldType::ListBox) &&
                   !hasNormalStream(ctx, entry.widget.get())) {
            detail::writeFieldAppearance(ctx, doc, entry, entry.info.value);
        }
    }
    attempt(ctx, [&] { pdf_dict_dels(ctx, form, "NeedAppearances"); });
}

// Loaded pages hold the widgets as MuPDF read them; they are read again on next use.
void reloadPages(PDFDocument& document)
{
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

struct Planned {
    std::vector<WidgetEntry> widgets;
    PDFFormField field;
    QString value;
};

// Checks value against the field and gives the value to store (line breaks dropped from a
// one-line text, a choice's shown text turned into its export value).
FieldEditResult check(const Planned& plan, QString& value)
{
    const PDFFormField& field = plan.field;
    if (field.readOnly)
        return FieldEditResult::ReadOnly;
    if (field.type == FormFieldType::PushButton || field.type == FormFieldType::Signature)
        return FieldEditResult::NotFillable;
    if (field.type == FormFieldType::Text) {
        if (!field.multiLine)
            value.remove(QRegularExpression(QStringLiteral("[\r\n]")));
        if (field.maxLength > 0 && codePoints(value) > field.maxLength)
            return FieldEditResult::TooLong;
    } else if (field.type == FormFieldType::ComboBox || field.type == FormFieldType::ListBox) {
        const WidgetEntry& first = plan.widgets.front();
        if (std::find(field.options.begin(), field.options.end(), value) == field.options.end()) {
            // The shown text of an option stands for its export value.
            auto label = std::find(first.optionLabels.begin(), first.optionLabels.end(), value);
            if (!value.isEmpty() && label == first.optionLabels.end())
                return FieldEditResult::NotAnOption;
            if (label != first.optionLabels.end())
                value = field.options.at(size_t(label - first.optionLabels.begin()));
        }
    } else if (value != QLatin1String("Off") &&
               std::find(field.options.begin(), field.options.end(), value) == field.options.end()) {
        return FieldEditResult::NotAnOption;
    }
    return FieldEditResult::Done;
}

}  // namespace

FieldEditResult setFieldValue(PDFDocument& document, const QString& name, const QString& value)
{
    return setFieldValues(document, {{name, value}});
}

FieldEditResult setFieldValues(PDFDocument& document, const std::vector<FieldValue>& values, int* refused)
{
    fz_context* ctx = context();
    pdf_document* doc = document.handle().core->doc;
    std::vector<WidgetEntry> all = detail::readAllWidgets(ctx, doc);
    std::vector<Planned> plans;
    for (size_t i = 0; i < values.size(); ++i) {
        Planned plan;
        for (const WidgetEntry& entry : all)
            if (entry.info.name == values[i].name)
                plan.widgets.push_back({ObjRef::keep(entry.widget.get()), ObjRef::keep(entry.field.get()), entry.info,
                                        entry.optionLabels, entry.da});
        FieldEditResult result = FieldEditResult::UnknownField;
        if (!plan.widgets.empty()) {
            plan.field = mergeFields(plan.widgets).front();
            plan.value = values[i].value;
            result = check(plan, plan.value);
        }
        if (result != FieldEditResult::Done) {
            if (refused)
                *refused = int(i);
            return result;
        }
        plans.push_back(std::move(plan));
    }

    bool drawn = true;
    std::vector<detail::FieldLayout> layouts;
    for (const Planned& plan : plans) {
        const QByteArray utf8 = plan.value.toUtf8();
        pdf_obj* fieldObj = plan.widgets.front().field.get();
        const bool button = isButton(plan.field.type);
        if (!attempt(ctx, [&] {
                if (button)
                    pdf_dict_put_name(ctx, fieldObj, PDF_NAME(V), utf8.constData());
                else
                    pdf_dict_put_text_string(ctx, fieldObj, PDF_NAME(V), utf8.constData());
            }))
            drawn = false;
        for (const WidgetEntry& entry : plan.widgets) {
            if (button) {
                const QString own = entry.info.options.empty() ? QString() : entry.info.options.front();
                if (!own.isEmpty())
                    drawn = detail::writeButtonStates(ctx, doc, entry, own) && drawn;
                const QByteArray state = (own == plan.value ? own : QStringLiteral("Off")).toUtf8();
                pdf_obj* widget = entry.widget.get();
                drawn = attempt(ctx, [&] { pdf_dict_put_name(ctx, widget, PDF_NAME(AS), state.constData()); }) && drawn;
            } else if (auto layout = detail::layoutField(ctx, doc, entry, plan.value)) {
                layouts.push_back(std::move(*layout));
            } else {
                drawn = false;
            }
        }
    }
    drawn = detail::writeLayouts(ctx, doc, layouts) && drawn;
    settleAppearances(ctx, doc);
    reloadPages(document);
    return drawn ? FieldEditResult::Done : FieldEditResult::Failed;
}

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
    };
    std::vector<Field> fields;
    std::vector<Widget> widgets;
};

std::shared_ptr<FieldSnapshot> snapshotField(PDFDocument& document, const QString& name)
{
    return snapshotFields(document, {name});
}

std::shared_ptr<FieldSnapshot> snapshotFields(PDFDocument& document, const std::vector<QString>& names)
{
    fz_context* ctx = context();
    auto snapshot = std::make_shared<FieldSnapshot>();
    std::set<int> fieldsKept;
    for (const WidgetEntry& entry : detail::readAllWidgets(ctx, document.handle().core->doc)) {
        if (std::find(names.begin(), names.end(), entry.info.name) == names.end())
            continue;
        pdf_obj* widget = entry.widget.get();
        pdf_obj* ap = nullptr;
        pdf_obj* as = nullptr;
        attempt(ctx, [&] {
            ap = pdf_dict_get(ctx, widget, PDF_NAME(AP));
            as = pdf_dict_get(ctx, widget, PDF_NAME(AS));
        });
        pdf_obj* fieldObj = entry.field.get();
        if (fieldsKept.insert(pdf_to_num(ctx, fieldObj)).second || !pdf_is_indirect(ctx, fieldObj)) {
            pdf_obj* value = nullptr;
            attempt(ctx, [&] { value = pdf_dict_get(ctx, fieldObj, PDF_NAME(V)); });
            FieldSnapshot::Field kept;
            kept.field = ObjRef::keep(fieldObj);
            if (value)
                kept.value = ObjRef::keep(value);
            snapshot->fields.push_back(std::move(kept));
        }
        FieldSnapshot::Widget kept;
        kept.widget = ObjRef::keep(widget);
        if (ap)
            kept.ap = ObjRef::keep(ap);
        if (as)
            kept.as = ObjRef::keep(as);
        snapshot->widgets.push_back(std::move(kept));
    }
    if (snapshot->fields.empty())
        return nullptr;
    return snapshot;
}

bool restoreField(PDFDocument& document, const FieldSnapshot& snapshot)
{
    fz_context* ctx = context();
    bool ok = true;
    auto put = [&](pdf_obj* dict, pdf_obj* key, pdf_obj* value) {
        ok = attempt(ctx, [&] {
                 if (value)
                     pdf_dict_put(ctx, dict, key, value);
                 else
                     pdf_dict_del(ctx, dict, key);
             }) && ok;
    };
    for (const FieldSnapshot::Field& field : snapshot.fields)
        put(field.field.get(), PDF_NAME(V), field.value.get());
    for (const FieldSnapshot::Widget& widget : snapshot.widgets) {
        put(widget.widget.get(), PDF_NAME(AP), widget.ap.get());
        put(widget.widget.get(), PDF_NAME(AS), widget.as.get());
    }
    reloadPages(document);
    return ok;
}

}  // namespace quor
