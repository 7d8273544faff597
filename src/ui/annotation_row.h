// AnnotationRow: one mark of the inspector's list. A rounded card (the active fill while the
// mark is the workspace's active mark, the hover fill under the pointer) holding the tool's
// icon and title, "·  第 N 页", a "更多操作" menu (edit for text and notes, delete for all),
// and the caption beside a bar in the mark's colour (no bar for filled-in entries), cut after
// five lines. A click anywhere outside the menu button runs onJump.
//
// The row only shows what it is given and runs its actions; the owner rebuilds rows when the
// marks change. The actions may delete the row (through the owner), so the owner must delete
// rows later (deleteLater), never inside one of these handlers.
// Sizes in points; the height follows the width (heightForWidth). Threading: UI thread.
#pragma once

#include "model/tool.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QMenu;

namespace quor {

class AnnotationRow : public QWidget {
    Q_OBJECT

public:
    AnnotationRow(Tool tool, int pageNumber, const QString& caption, bool isEntry,
                  const QColor& tone, bool active, std::function<void()> onJump,
                  std::function<void()> onEdit, std::function<void()> onDelete,
                  QWidget* parent = nullptr);

    Tool tool() const { return tool_; }
    int pageNumber() const { return pageNumber_; }
    const QString& caption() const { return caption_; }
    bool isEntry() const { return isEntry_; }
    QColor tone() const { return tone_; }
    bool active() const { return active_; }
    void setActive(bool active);
    bool isOver() const { return over_; }

    // The text after the title: "·  第 N 页".
    static QString pageText(int pageNumber);
    // Whether a row of this kind offers "编辑…".
    static bool editable(Tool tool);

    // The "更多操作" button and the menu it opens.
    QAbstractButton* menuButton() const { return menuButton_; }
    QMenu* menu() const { return menu_; }
    // The number of caption lines shown at the row's width (at most five).
    int captionLines() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qreal captionWidth(int width) const;
    qreal firstLineHeight() const;

    Tool tool_;
    int pageNumber_;
    QString caption_;
    bool isEntry_;
    QColor tone_;
    bool active_;
    std::function<void()> onJump_;
    std::function<void()> onEdit_;
    std::function<void()> onDelete_;
    bool over_ = false;
    bool pressed_ = false;
    QAbstractButton* menuButton_;
    QMenu* menu_;
};

}  // namespace quor
