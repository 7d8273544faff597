// What a launch's arguments become: absolute local paths from plain paths and from the file://
// URIs that desktop entries and file managers hand over.
#include "app/launch_arguments.h"

#include <QDir>

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(LaunchArguments, PathsAndFileUrisBecomeAbsoluteLocalPaths)
{
    const QString here = QDir::currentPath();
    struct Case {
        QString argument;
        QString path;
    };
    const Case cases[] = {
        {"/tmp/a.pdf", "/tmp/a.pdf"},
        {"b.pdf", here + "/b.pdf"},
        {"sub/../c.pdf", here + "/c.pdf"},
        {"/tmp/with space/报告 2026.pdf", "/tmp/with space/报告 2026.pdf"},
        // Percent-encoded spaces and UTF-8, as file managers write them.
        {"file:///tmp/with%20space/%E6%8A%A5%E5%91%8A%202026.pdf", "/tmp/with space/报告 2026.pdf"},
        {"file:///tmp/%E7%BA%A2%E9%A1%B5.pdf", "/tmp/红页.pdf"},
        {"file://localhost/tmp/a.pdf", "/tmp/a.pdf"},
        {"FILE:///tmp/a.pdf", "/tmp/a.pdf"},
        // A file on another machine is not opened as if it were here.
        {"file://server/share/a.pdf", "file://server/share/a.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localPathFromArgument(c.argument), c.path) << c.argument.toStdString();
}

TEST(LaunchArguments, EmptyArgumentsAreDroppedAndOrderIsKept)
{
    EXPECT_EQ(localPathsFromArguments({"/x/1.pdf", "", "file:///x/2.pdf"}),
              (QStringList{"/x/1.pdf", "/x/2.pdf"}));
}

}  // namespace
}  // namespace quor
