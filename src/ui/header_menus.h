// The header's two pull-down menus and the buttons that open them.
//
// FileMenuButton: the document's name (14 points, medium, shortened in the middle when the
// button is narrowed), a 5-point dot while there are unexported changes, and a small chevron;
// 32 points high, borderless. FileMenu: open a PDF, open the sample, merge or append files,
// crop, export a copy, export this session's annotated pages.
// ExportMenuButton: the solid ink pill "导出" with a chevron, 34 points high. ExportMenu: the
// full copy, this session's annotated pages (only while there are any), the selected pages
// (only when organising; disabled while nothing is selected), then the batch exports.
//
// The menus run Workspace commands or set its documentTool, and keep their entries up to date
// from the Workspace's signals. Ownership: the Workspace must outlive them. Sizes in points.
// Threading: UI thread. Nothing throws.
#pragma once

#include <QAbstractButton>
#include <QMenu>

namespace quor {

class Workspace;

class FileMenuButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 32;

    explicit FileMenuButton(QWidget* parent = nullptr);

    const QString& filename() const { return filename_; }
    void setFilename(const QString& filename);
    bool dirty() const { return dirty_; }
    void setDirty(bool dirty);
    // The name as drawn at the current width.
    QString shownName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal extrasWidth() const;

    QString filename_;
    bool dirty_ = false;
};

class ExportMenuButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 34;

    explicit ExportMenuButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class FileMenu : public QMenu {
    Q_OBJECT

public:
    FileMenu(Workspace& s, QWidget* parent = nullptr);
};

class ExportMenu : public QMenu {
    Q_OBJECT

public:
    ExportMenu(Workspace& s, QWidget* parent = nullptr);

    QAction* reviewAction() const { return review_; }
    QAction* extractAction() const { return extract_; }

private:
    void refresh();

    Workspace& s_;
    QAction* review_;
    QAction* extract_;
};

}  // namespace quor
