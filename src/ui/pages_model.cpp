/*
 * Serves a flat list whose row count is read live from the workspace and whose text is made on
 * request, so no page data is stored here.
 */
#include "ui/pages_model.h"

#include "workspace/workspace.h"

namespace quor {

PagesModel::PagesModel(Workspace& s, std::function<QString(int row)> name, QObject* parent)
    : QAbstractListModel(parent), s_(s), name_(std::move(name))
{
    connect(&s, &Workspace::pagesChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int PagesModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent gets none.
    return parent.isValid() ? 0 : s_.count();
}

QVariant PagesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return name_(index.row());
    return {};
}

}  // namespace quor
