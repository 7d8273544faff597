// Form filling in DocumentSession: one undoable edit per field value.
#include "model/document_session.h"

#include "engine/pdf_document.h"
#include "engine/pdf_form.h"
#include "engine/pdf_page.h"
#include "io/paper_error.h"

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
    PDFDocument& document = *document_;
    const std::vector<PDFFormField> fields = formFields(document);
    const PDFFormField* field = nullptr;
    for (const PDFFormField& f : fields)
        if (f.name == name)
            field = &f;
    std::shared_ptr<PDFPage> page = field ? document.pageAt(field->pageIndex) : nullptr;
    std::shared_ptr<FieldSnapshot> before = snapshotField(document, name);
    if (!field || !page || !before)
        throw PaperError(refusal(FieldEditResult::UnknownField, nullptr, name, value));

    const FieldEditResult result = quor::setFieldValue(document, name, value);
    if (result != FieldEditResult::Done) {
        restoreField(document, *before);
        throw PaperError(refusal(result, field, name, value));
    }
    // The value is set; the edit records it, and redo puts back exactly what was drawn.
    std::shared_ptr<FieldSnapshot> after = snapshotField(document, name);
    auto applied = std::make_shared<bool>(false);
    std::weak_ptr<PDFDocument> weak = document_;
    edit(
        AnnotationsImpact{page},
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
