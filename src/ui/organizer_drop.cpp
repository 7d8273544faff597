/*
 * Turns dropped text back into a page index and then into a move: drop() checks the target, parses
 * the text with page(), selects the dragged page if needed, and then asks destination() where the
 * block goes, since that depends on the selection.
 */
#include "ui/organizer_drop.h"

#include "workspace/workspace.h"

namespace quor::OrganizerDrop {

QString payload(const QUuid& revision, int index)
{
    return QLatin1String(prefix) + revision.toString(QUuid::WithoutBraces) + QLatin1Char('-') +
           QString::number(index);
}

std::optional<int> page(const QString& text, const QUuid& revision, int count)
{
    const QString head =
        QLatin1String(prefix) + revision.toString(QUuid::WithoutBraces) + QLatin1Char('-');
    if (!text.startsWith(head))
        return std::nullopt;
    const QStringView rest = QStringView(text).mid(head.size());
    // Decimal digits only: no sign, no spaces, nothing after the number.
    if (rest.isEmpty() || rest.size() > 9)
        return std::nullopt;
    for (QChar c : rest) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    // At most nine digits are left here, so the value fits an int.
    const int index = rest.toInt();
    if (index >= count)
        return std::nullopt;
    return index;
}

std::optional<int> destination(const std::set<int>& selected, int from, int target)
{
    if (selected.contains(target))
        return std::nullopt;
    // Positions count among the pages that stay; k selected pages lie before the target.
    const int before = int(std::distance(selected.begin(), selected.lower_bound(target)));
    // With {1, 2} selected and 1 dragged onto 4, before is 2 and the result 4 - 2 + 1 = 3: the
    // position after page 4 among the remaining 0, 3, 4.
    return target - before + (from < target ? 1 : 0);
}

bool drop(Workspace& s, const QString& text, int target)
{
    if (target < 0 || target >= s.count())
        return false;
    const std::optional<int> from = page(text, s.revision(), s.count());
    if (!from)
        return false;
    // An unselected page dropped on its own cell is selected here and then refused, as the target
    // now belongs to the selection.
    if (!s.selected().contains(*from))
        s.select(*from);
    const std::optional<int> to = destination(s.selected(), *from, target);
    if (!to)
        return false;
    s.move(*to);
    return true;
}

}  // namespace quor::OrganizerDrop
