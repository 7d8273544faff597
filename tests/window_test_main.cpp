// Entry point of the live-window tests: a Qt Widgets application on the X display the test
// runs on (ctest starts it under Xvfb), with the interface font, so windows map, take real
// input and paint as they do for a user.
#include "ui/theme.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setFont(quor::Theme::font(13));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
