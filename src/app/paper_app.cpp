#include "app/paper_app.h"

#include <QApplication>

namespace quor {

PaperApp::PaperApp(int& argc, char** argv) : app_(std::make_unique<QApplication>(argc, argv)) {}

PaperApp::~PaperApp() = default;

int PaperApp::run()
{
    return 0;
}

}  // namespace quor
