// Entry point of the widget tests: a Qt Widgets application on the offscreen platform, with the
// interface font installed as the window sets it, so widgets measure and draw as they do on
// screen.
#include "ui/theme.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(quor::Theme::font(13));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
