// The about box: the logo, the name, the version and one line on what the program does.
// Threading: UI thread.
#pragma once

class QWidget;

namespace quor {

void showAboutBox(QWidget* parent);

}  // namespace quor
