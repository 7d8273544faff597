// Form filling in DocumentSession: one undoable edit per field value.
#include "model/document_session.h"

#include "engine/pdf_document.h"
#include "engine/pdf_form.h"
#include "engine/pdf_page.h"
#include "io/paper_error.h"

#include <QStringList>

#include <algorithm>

namespace quor {

namespace {

QString refusal(FieldEditResult result, const PDFFormField* field, const QString& name, const QString& value)
{
    switch (result) {
    case FieldEditResult::UnknownField: return QStringLiteral("没有名为“%1”的表单域。").arg(name);
    case FieldEditResult::ReadOnly: return QStringLiteral("表单域“%1”是只读的，不能填写。").arg(name);
    case FieldEditResult::NotAnOption: return QStringLiteral("“%1”不是表单域“%2”的可选值。").arg(value, name);
    case FieldEditResult::TooLong:
        return QStringLiteral("表单域“%1”最多只能填写 %2 个字符。")
            .arg(name)
            .arg(static_cast<qlonglong>(field ? field->maxLength : 0));
    case FieldEditResult::NotFillable: return QStringLiteral("表单域“%1”不能填写。").arg(name);
    case FieldEditResult::Failed:
    case FieldEditResult::Done: break;
    }
    return QStringLiteral("无法填写表单域“%1”。").arg(name);
}

}  // namespace

void DocumentSession::setFieldValue(const QString& name, const QString& value)
{
    setFieldValues({{name, value}});
}

void DocumentSession::setFieldValues(const std::vector<FieldValue>& values)
{
    if (values.empty())
        return;
    PDFDocument& document = *document_;
    // One walk of the document's widgets checks, sets and keeps the values before and after.
    FieldFill fill;
    int refused = 0;
    const FieldEditResult result = quor::setFieldValues(document, values, &refused, &fill);
    std::shared_ptr<FieldSnapshot> before = fill.before;
    if (result != FieldEditResult::Done) {
        if (before)
            restoreField(document, *before);
        const std::vector<PDFFormField> fields = formFields(document);
        const FieldValue& bad = values.at(size_t(refused));
        const PDFFormField* field = nullptr;
        for (const PDFFormField& f : fields)
            if (f.name == bad.name)
                field = &f;
        QString shown = bad.value;
        if (bad.choices && field) {
            // The first option asked for that the field does not have (or all of them, when
            // each is an option but the field takes only one).
            QStringList all;
            shown.clear();
            for (const QString& choice : *bad.choices) {
                all << choice;
                const bool known = std::find(field->options.begin(), field->options.end(), choice) != field->options.end()
                    || std::find(field->optionLabels.begin(), field->optionLabels.end(), choice) != field->optionLabels.end();
                if (!known && shown.isEmpty())
                    shown = choice;
            }
            if (shown.isEmpty())
                shown = all.join(QStringLiteral("、"));
        }
        throw PaperError(refusal(result, field, bad.name, shown));
    }
    std::vector<std::shared_ptr<PDFPage>> pages;
    for (std::shared_ptr<PDFPage>& page : document.pagesAt(fill.pages))
        if (page && std::find(pages.begin(), pages.end(), page) == pages.end())
            pages.push_back(std::move(page));
    // The values are set; the edit records them, and redo puts back exactly what was drawn.
    std::shared_ptr<FieldSnapshot> after = fill.after;
    auto applied = std::make_shared<bool>(false);
    std::weak_ptr<PDFDocument> weak = document_;
    // One page: an edit of that page; several: each of them is shown anew.
    EditImpact impact = pages.size() == 1 ? EditImpact(AnnotationsImpact{pages.front()}) : EditImpact(GeometryImpact{pages});
    edit(
        impact,
        [weak, after, applied] {
            if (!*applied) {
                *applied = true;
                return;
            }
            if (auto doc = weak.lock())
                restoreField(*doc, *after);
        },
        [weak, before] {
            if (auto doc = weak.lock())
                restoreField(*doc, *before);
        });
}

}  // namespace quor
