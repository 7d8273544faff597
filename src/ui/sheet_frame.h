// The common frame of a window-modal sheet: its title and a close button, on the Theme's frame
// colour. Threading: UI thread.
#pragma once

#include <QString>

class QDialog;

namespace quor {

void buildSheetFrame(QDialog& dialog, const QString& title);

}  // namespace quor
