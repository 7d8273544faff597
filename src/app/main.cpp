// Quor's entry point: the application object runs the window.
#include "app/paper_app.h"

int main(int argc, char** argv)
{
    quor::PaperApp app(argc, argv);
    return app.run();
}
