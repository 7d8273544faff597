/*
 * Turns the widget annotations of a page into WidgetEntry records that can be used without going
 * back to the PDF dictionaries. readWidgets walks /Annots, has fieldOf climb /Parent for the field
 * and its full name, has typeOf settle the type, and then reads the value in the way that type
 * stores it. MuPDF calls run inside attempt and write to locals that were given a default first,
 * so a failed read leaves the default and the walk goes on. Object pointers are borrowed from the
 * document; only the two ObjRef members hold references. readAllWidgets repeats this for the pages
 * in order.
 */
#include "engine/detail/form_fields.h"

#include "engine/detail/default_appearance.h"
#include "engine/detail/guard.h"
#include "engine/detail/page_lookup.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace quor::detail {

namespace {

// Masks for /Ff. The PDF standard counts flag bits from 1, so its bit 13 (multiline) is 1 << 12
// here.
constexpr int kReadOnly = 1;
constexpr int kRequired = 1 << 1;
constexpr int kMultiLine = 1 << 12;
constexpr int kComb = 1 << 24;
constexpr int kMultiSelect = 1 << 21;
constexpr int kRadio = 1 << 15;
constexpr int kPushButton = 1 << 16;
constexpr int kCombo = 1 << 17;
// Bounds the climb in fieldOf: a /Parent chain that loops ends after 32 nodes instead of hanging.
constexpr int kMaxDepth = 32;

QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// pdf_dict_get_inheritable, which sets up an error boundary and a guard against loops for every
// call; a widget that has the key itself, or no parent, needs neither. Throws MuPDF errors.
pdf_obj* inheritable(fz_context* ctx, pdf_obj* node, pdf_obj* key)
{
    if (pdf_obj* own = pdf_dict_get(ctx, node, key))
        return own;
    if (!pdf_dict_get(ctx, node, PDF_NAME(Parent)))
        return nullptr;
    return pdf_dict_get_inheritable(ctx, node, key);
}

// The form of inheritable for use outside a guarded body. An error and a missing key both give
// nullptr, so callers need only one fallback.
pdf_obj* inherited(fz_context* ctx, pdf_obj* obj, pdf_obj* key)
{
    pdf_obj* found = nullptr;
    attempt(ctx, [&] { found = inheritable(ctx, obj, key); });
    return found;
}

pdf_obj* get(fz_context* ctx, pdf_obj* obj, pdf_obj* key)
{
    pdf_obj* found = nullptr;
    attempt(ctx, [&] { found = pdf_dict_get(ctx, obj, key); });
    return found;
}

// The text belongs to the string object, so callers copy it at once. Anything but a string gives
// nullptr, which text() turns into an empty QString.
const char* textString(fz_context* ctx, pdf_obj* obj)
{
    const char* s = nullptr;
    attempt(ctx, [&] { s = pdf_is_string(ctx, obj) ? pdf_to_text_string(ctx, obj) : nullptr; });
    return s;
}

// The nearest node with a /T, and the full name made of the /T of it and its ancestors.
pdf_obj* fieldOf(fz_context* ctx, pdf_obj* widget, QString& fullName)
{
    pdf_obj* field = nullptr;
    QStringList parts;
    pdf_obj* node = widget;
    for (int depth = 0; node && depth < kMaxDepth; ++depth) {
        // Read through the node's dictionary itself: a key read through a reference looks
        // the object up again each time.
        pdf_obj* dict = nullptr;
        attempt(ctx, [&] { dict = pdf_resolve_indirect_chain(ctx, node); });
        pdf_obj* t = get(ctx, dict, PDF_NAME(T));
        if (t) {
            // The climb starts at the widget, so the first /T found is the nearest; later ones
            // only add to the name.
            if (!field)
                field = node;
            // Prepended because the climb runs from leaf to root: a widget named "zip" under a
            // parent named "address" gives "address.zip".
            parts.prepend(text(textString(ctx, t)));
        }
        node = get(ctx, dict, PDF_NAME(Parent));
    }
    fullName = parts.join(QLatin1Char('.'));
    // Without a /T anywhere the widget stands in as its own field, and fullName is empty.
    return field ? field : widget;
}

// The push button bit is tested before the radio bit and wins when both are set. A missing or
// unknown /FT counts as text.
FormFieldType typeOf(const char* ft, int flags)
{
    const QByteArray name(ft ? ft : "");
    if (name == "Btn") {
        if (flags & kPushButton)
            return FormFieldType::PushButton;
        return (flags & kRadio) ? FormFieldType::RadioButton : FormFieldType::CheckBox;
    }
    if (name == "Ch")
        return (flags & kCombo) ? FormFieldType::ComboBox : FormFieldType::ListBox;
    if (name == "Sig")
        return FormFieldType::Signature;
    return FormFieldType::Text;
}

}  // namespace

std::vector<QString> onStates(fz_context* ctx, pdf_obj* widget)
{
    std::vector<QString> states;
    pdf_obj* ap = get(ctx, widget, PDF_NAME(AP));
    // States found only in the down appearance count too. The normal appearance is read first, so
    // its states lead the list.
    for (pdf_obj* key : {PDF_NAME(N), PDF_NAME(D)}) {
        pdf_obj* dict = get(ctx, ap, key);
        int n = 0;
        attempt(ctx, [&] { n = pdf_is_dict(ctx, dict) ? pdf_dict_len(ctx, dict) : 0; });
        for (int i = 0; i < n; ++i) {
            const char* name = nullptr;
            attempt(ctx, [&] { name = pdf_to_name(ctx, pdf_dict_get_key(ctx, dict, i)); });
            const QString state = text(name);
            // Both appearances usually name the same states: /N with Yes and Off and /D with Yes
            // and Off give just Yes.
            if (!state.isEmpty() && state != QLatin1String("Off") &&
                std::find(states.begin(), states.end(), state) == states.end())
                states.push_back(state);
        }
    }
    return states;
}

std::vector<WidgetEntry> readWidgets(fz_context* ctx, pdf_document* doc, pdf_obj* page, int pageIndex)
{
    std::vector<WidgetEntry> list;
    pdf_obj* annots = get(ctx, page, PDF_NAME(Annots));
    int count = 0;
    attempt(ctx, [&] { count = pdf_array_len(ctx, annots); });
    list.reserve(size_t(std::max(count, 0)));
    pdf_obj* formDa = nullptr;
    // Read once for the page; it serves the widgets whose own /Parent chain has no /DA.
    attempt(ctx, [&] {
        formDa = pdf_dict_get(ctx, pdf_dict_getl(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root), PDF_NAME(AcroForm), nullptr),
                              PDF_NAME(DA));
    });
    QByteArray lastDa;
    // Empty until the first parse, so a first widget with an empty appearance string, which equals
    // the initial lastDa, is still parsed.
    std::optional<double> lastSize;
    for (int i = 0; i < count; ++i) {
        pdf_obj* widget = nullptr;
        pdf_obj* dict = nullptr;  // the widget's dictionary, read through (see fieldOf)
        bool isWidget = false;
        attempt(ctx, [&] {
            widget = pdf_array_get(ctx, annots, i);
            dict = pdf_resolve_indirect_chain(ctx, widget);
            isWidget = pdf_name_eq(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Subtype)), PDF_NAME(Widget));
        });
        // An entry that could not be read also ends here, since isWidget is then still false.
        if (!isWidget)
            continue;
        WidgetEntry entry;
        PDFFormField& info = entry.info;
        pdf_obj* field = fieldOf(ctx, widget, info.name);
        // Keeps the entry as /Annots holds it, so an indirect reference stays one; dict serves for
        // reading only.
        entry.widget = ObjRef::keep(widget);
        entry.field = ObjRef::keep(field);
        info.pageIndex = pageIndex;

        const char* ft = nullptr;
        int flags = 0;
        fz_rect rect{};
        int maxLength = 0;
        int q = 0;
        int rotation = 0;
        // The six reads share one guard, so an error skips those after it: if /Rect fails,
        // rotation, ft and flags stand while rect, maxLength and q keep their zeros. inheritable
        // may be called directly here because the body is guarded.
        attempt(ctx, [&] {
            rotation = pdf_dict_get_int(ctx, pdf_dict_get(ctx, dict, PDF_NAME(MK)), PDF_NAME(R));
            ft = pdf_to_name(ctx, inheritable(ctx, dict, PDF_NAME(FT)));
            flags = pdf_to_int(ctx, inheritable(ctx, dict, PDF_NAME(Ff)));
            rect = pdf_dict_get_rect(ctx, dict, PDF_NAME(Rect));
            maxLength = pdf_to_int(ctx, inheritable(ctx, dict, PDF_NAME(MaxLen)));
            q = pdf_to_int(ctx, inheritable(ctx, dict, PDF_NAME(Q)));
        });
        info.type = typeOf(ft, flags);
        // Page space has y up, so top() of these bounds is the lower edge on the page.
        info.bounds = QRectF(QPointF(rect.x0, rect.y0), QPointF(rect.x1, rect.y1)).normalized();
        info.readOnly = flags & kReadOnly;
        info.required = flags & kRequired;
        // Flag bits are specific to a field type, so the type is checked as well; a stray bit on
        // another kind of field has no effect.
        info.multiLine = info.type == FormFieldType::Text && (flags & kMultiLine);
        info.comb = info.type == FormFieldType::Text && (flags & kComb);
        info.multiSelect = info.type == FormFieldType::ListBox && (flags & kMultiSelect);
        info.maxLength = info.type == FormFieldType::Text ? std::max(0, maxLength) : 0;
        info.alignment = q == 1 ? FieldAlignment::Centre : q == 2 ? FieldAlignment::Right : FieldAlignment::Left;
        // The remainder of a negative number is negative in C++, hence the added turn: -90 gives
        // 270 and 450 gives 90. An angle off the quarter turns, such as 45, counts as 0.
        info.rotation = ((rotation % 360) + 360) % 360;
        if (info.rotation % 90 != 0)
            info.rotation = 0;

        pdf_obj* da = inherited(ctx, dict, PDF_NAME(DA));
        if (!da)
            da = formDa;
        const char* daText = textString(ctx, da);
        entry.da = daText ? QByteArray(daText) : QByteArray();
        // Most widgets of a page share one appearance string: it is parsed once.
        if (entry.da != lastDa || !lastSize) {
            lastDa = entry.da;
            // A string that yields no font size is recorded as 0.
            lastSize = defaultAppearanceFontSize(entry.da).value_or(0.0);
        }
        info.fontSize = *lastSize;

        pdf_obj* v = inherited(ctx, dict, PDF_NAME(V));
        switch (info.type) {
        // /V is inherited, so radio buttons under one field all report the group's choice. A
        // widget is the chosen one when that value is among its own options. Without a /V name the
        // widget's own /AS is used, then Off.
        case FormFieldType::CheckBox:
        case FormFieldType::RadioButton: {
            const char* name = nullptr;
            attempt(ctx, [&] { name = pdf_to_name(ctx, v); });
            info.value = text(name);
            if (info.value.isEmpty()) {
                attempt(ctx, [&] { name = pdf_dict_get_name(ctx, dict, PDF_NAME(AS)); });
                info.value = text(name);
            }
            if (info.value.isEmpty())
                info.value = QStringLiteral("Off");
            info.options = onStates(ctx, dict);
            break;
        }
        case FormFieldType::ComboBox:
        case FormFieldType::ListBox: {
            int chosenCount = 0;
            bool several = false;
            attempt(ctx, [&] {
                // A single value is handled as a list of one. A missing /V takes that path too and
                // is dropped below as empty text.
                several = pdf_is_array(ctx, v);
                chosenCount = several ? pdf_array_len(ctx, v) : 1;
            });
            for (int k = 0; k < chosenCount; ++k) {
                pdf_obj* chosen = v;
                if (several)
                    attempt(ctx, [&] { chosen = pdf_array_get(ctx, v, k); });
                const QString one = text(textString(ctx, chosen));
                if (!one.isEmpty() && std::find(info.values.begin(), info.values.end(), one) == info.values.end())
                    info.values.push_back(one);
            }
            // Taken before the sort below, so this is the first value in the file's order, which
            // need not be the first of the sorted values.
            info.value = info.values.empty() ? QString() : info.values.front();
            pdf_obj* opt = inherited(ctx, dict, PDF_NAME(Opt));
            int n = 0;
            attempt(ctx, [&] { n = pdf_array_len(ctx, opt); });
            for (int k = 0; k < n; ++k) {
                pdf_obj* exportValue = nullptr;
                pdf_obj* label = nullptr;
                attempt(ctx, [&] {
                    pdf_obj* item = pdf_array_get(ctx, opt, k);
                    // An option is either one string, used as both value and label, or a pair:
                    // [(us) (United States)] gives the option "us" with the label "United States".
                    exportValue = label = item;
                    if (pdf_is_array(ctx, item)) {
                        exportValue = pdf_array_get(ctx, item, 0);
                        label = pdf_array_get(ctx, item, 1);
                    }
                });
                // Both lists grow even when the item could not be read, with empty strings, so
                // that index k means the same option in each.
                info.options.push_back(text(textString(ctx, exportValue)));
                entry.optionLabels.push_back(text(textString(ctx, label)));
            }
            info.optionLabels = entry.optionLabels;
            // In the order of the options (a file may list them otherwise).
            std::stable_sort(info.values.begin(), info.values.end(), [&](const QString& a, const QString& b) {
                // A value that is not among the options gets the index options.size() and sorts
                // last; the stable sort keeps several such values in their file order.
                auto index = [&](const QString& x) {
                    return std::find(info.options.begin(), info.options.end(), x) - info.options.begin();
                };
                return index(a) < index(b);
            });
            break;
        }
        case FormFieldType::Text: info.value = text(textString(ctx, v)); break;
        // These have no value to show, so value and options keep their defaults.
        case FormFieldType::PushButton:
        case FormFieldType::Signature: break;
        }
        // info refers into entry and must not be used after this move.
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<WidgetEntry> readAllWidgets(fz_context* ctx, pdf_document* doc)
{
    std::vector<WidgetEntry> all;
    int pages = 0;
    std::optional<std::vector<pdf_obj*>> inOrder;
    // The count comes first: if listing the page objects then fails, pages is already set and the
    // loop looks up the pages one by one.
    attempt(ctx, [&] {
        pages = pdf_count_pages(ctx, doc);
        inOrder = pageObjectsInOrder(ctx, doc);
    });
    for (int i = 0; i < pages; ++i) {
        pdf_obj* page = inOrder ? (*inOrder)[size_t(i)] : nullptr;
        // A page that cannot be found is skipped, but i still advances, so widgets on later pages
        // keep their true page index.
        if (!inOrder && (!attempt(ctx, [&] { page = pdf_lookup_page_obj(ctx, doc, i); }) || !page))
            continue;
        auto widgets = readWidgets(ctx, doc, page, i);
        std::move(widgets.begin(), widgets.end(), std::back_inserter(all));
    }
    return all;
}

}  // namespace quor::detail
