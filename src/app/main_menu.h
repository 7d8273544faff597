// The menu bar: five menus ("Quor", "文件", "编辑", "显示", "窗口") with every item, its key
// (Ctrl for the design's command key, Shift, Meta for control) and its tag. Tagged items call
// dispatch with their MenuCommand; the others call the standard actions given. Every title
// goes through the translation lookup, which gives it back unchanged.
// Threading: UI thread.
#pragma once

#include "app/menu_command.h"

#include <functional>

class QMenuBar;
class QWidget;

namespace quor {

struct StandardActions {
    std::function<void()> about, hide, quit, close, minimise, zoom;
    // Cut, copy, paste and select all go to the focused widget.
};

QMenuBar* buildMenuBar(const std::function<void(MenuCommand)>& dispatch,
                       const StandardActions& standard, QWidget* parent = nullptr);

// Sends the named edit action (cut, copy, paste, selectAll) to the focused widget when it has
// such a slot; answers whether one was called.
bool sendToFocusWidget(const char* action);

}  // namespace quor
