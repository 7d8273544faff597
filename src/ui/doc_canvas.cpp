#include "ui/doc_canvas.h"

namespace quor {

DocCanvas::DocCanvas(Workspace&, QWidget* parent) : QWidget(parent) {}

}  // namespace quor
