// Pull-down menus of the window's own buttons: a QMenu drawn in the interface font with the
// Theme palette of the appearance in effect when it opens, popped up under its button.
// Threading: UI thread. Nothing throws.
#pragma once

class QMenu;
class QWidget;

namespace quor {

// Gives the menu the interface font and makes it take the current appearance's palette each
// time it is about to show.
void styleMenu(QMenu& menu);
// Opens the menu under the anchor, its leading edge on the anchor's leading edge; returns at
// once (the menu runs on the event loop).
void popUpMenu(QMenu& menu, QWidget& anchor);

}  // namespace quor
