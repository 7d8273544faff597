#include "ui/form_field_overlay.h"

#include "engine/pdf_page.h"
#include "ui/banded_fill.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace quor {

namespace {

// A blue-grey that reads on the white page in both appearances; the dark appearance, where the
// page is the brightest thing on screen, gets it a little stronger.
const QColor kFieldInk(0x2F, 0x6F, 0xB0);
constexpr qreal kOutlineAlpha[2] = {0.45, 0.6};  // light, dark
constexpr qreal kTintAlpha[2] = {0.06, 0.09};

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

}  // namespace

bool FormFieldOverlay::fillable(const PDFFormField& widget)
{
    if (widget.readOnly)
        return false;
    switch (widget.type) {
    case FormFieldType::Text:
    case FormFieldType::CheckBox:
    case FormFieldType::RadioButton:
    case FormFieldType::ComboBox:
    case FormFieldType::ListBox:
        return true;
    case FormFieldType::PushButton:
    case FormFieldType::Signature:
        return false;
    }
    return false;
}

bool FormFieldOverlay::typed(const PDFFormField& widget)
{
    return fillable(widget) && widget.type == FormFieldType::Text;
}

void FormFieldOverlay::load(const std::shared_ptr<PDFPage>& page, const QUuid& version)
{
    if (page && page_.lock() == page && version_ == version)
        return;
    page_ = page;
    version_ = version;
    widgets_ = page ? formWidgets(*page) : std::vector<PDFFormField>();
}

void FormFieldOverlay::clear()
{
    page_.reset();
    version_ = QUuid();
    widgets_.clear();
}

std::optional<int> FormFieldOverlay::fillableAt(const QPointF& pagePoint) const
{
    for (int i = int(widgets_.size()) - 1; i >= 0; --i) {
        const PDFFormField& w = widgets_[size_t(i)];
        if (fillable(w) && w.bounds.normalized().contains(pagePoint))
            return i;
    }
    return std::nullopt;
}

void FormFieldOverlay::paint(QPainter& painter, const QTransform& pageToWidget, bool dark) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor outline = withAlpha(kFieldInk, kOutlineAlpha[dark ? 1 : 0]);
    const QColor tint = withAlpha(kFieldInk, kTintAlpha[dark ? 1 : 0]);
    for (const PDFFormField& w : widgets_) {
        if (!fillable(w))
            continue;
        // Edges on whole pixels, so the hairline stays one crisp pixel at any zoom; the
        // translucent fills in short bands (see banded_fill.h).
        const QRectF r = pageToWidget.mapRect(w.bounds.normalized());
        const QRectF snapped(std::round(r.left()), std::round(r.top()),
                             std::max(std::round(r.right()) - std::round(r.left()), 2.0),
                             std::max(std::round(r.bottom()) - std::round(r.top()), 2.0));
        fillInBands(painter, snapped.adjusted(1, 1, -1, -1), tint);
        frameInside(painter, snapped, outline, 1);
    }
    painter.restore();
}

}  // namespace quor
