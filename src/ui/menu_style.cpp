/*
 * Ties the palette to aboutToShow, with the menu itself as context so the handler goes with it,
 * and opens menus four points under their anchor.
 */
#include "ui/menu_style.h"

#include "ui/theme.h"
#include "workspace/appearance.h"

#include <QMenu>

namespace quor {

void styleMenu(QMenu& menu)
{
    menu.setFont(Theme::font(13));
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] {
        menu.setPalette(Theme::palette(Appearance::shared().dark()));
    });
}

void popUpMenu(QMenu& menu, QWidget& anchor)
{
    menu.popup(anchor.mapToGlobal(QPoint(0, anchor.height() + 4)));
}

}  // namespace quor
