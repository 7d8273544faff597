// ReviewRow: one page of the review export list, a check box whose label is the whole row:
// the box, the page's thumbnail (fitted into 69 x 76), "第 N 页" with the count added in this
// session, the count of older annotations when there are any, and the notes and ink counts
// with their symbols. Unticked rows draw their label at 55 % opacity. 98 points high.
// Clicking anywhere on the row toggles it (QAbstractButton, checkable).
// Threading: UI thread. Nothing throws.
#pragma once

#include "model/review_page.h"

#include <QAbstractButton>
#include <QImage>

namespace quor {

class ReviewRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 98;

    ReviewRow(const ReviewPage& page, const QImage& thumbnail, QWidget* parent = nullptr);

    const ReviewPage& page() const { return page_; }
    QSize sizeHint() const override { return QSize(400, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReviewPage page_;
    QImage thumbnail_;
};

}  // namespace quor
