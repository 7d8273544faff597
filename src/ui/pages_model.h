// PagesModel: the item model of the page views (sidebar list, organiser grid): one row per
// page of the open document, reset when the page list changes. Each row's text, also read by
// assistive technology, comes from the function the view gives.
// Threading: UI thread.
#pragma once

#include <QAbstractListModel>

#include <functional>

namespace quor {

class Workspace;

class PagesModel : public QAbstractListModel {
    Q_OBJECT

public:
    PagesModel(Workspace& s, std::function<QString(int row)> name, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Tells the view that the page at row looks different.
    void pageChanged(int row) { emit dataChanged(index(row), index(row)); }

private:
    Workspace& s_;
    std::function<QString(int)> name_;
};

}  // namespace quor
