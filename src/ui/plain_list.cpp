/*
 * Configures the caller's list view in place through setters and keeps no state, so one call per
 * list is enough.
 */
#include "ui/plain_list.h"

#include <QListView>

namespace quor {

void makePlainList(QListView& list)
{
    list.setFrameShape(QFrame::NoFrame);
    list.setSelectionMode(QAbstractItemView::NoSelection);
    list.setFocusPolicy(Qt::NoFocus);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list.setResizeMode(QListView::Adjust);
}

}  // namespace quor
