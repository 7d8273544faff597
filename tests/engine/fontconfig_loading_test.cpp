// Text measured while fontconfig's configuration is read on a thread of its own measures as it
// does after it (the same fonts are found), lookups from both threads at once end (no lock
// waits on the other), and a second loading in the same program (which only looks up its
// fonts) changes nothing found.
#include "engine/fontconfig_loading.h"
#include "engine/text_metrics.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(FontconfigLoading, TextMeasuredDuringTheLoadingMeasuresAsAfterIt)
{
    const QString written = QString::fromLatin1(kWrittenFontName);
    const QString text = QStringLiteral("第1页 张三 Zhang San");
    double during = 0;
    double latin = 0;
    {
        FontconfigLoading loading({written});
        during = textAdvance(text, written, 12);
        latin = textAdvance(QStringLiteral("Zhang San"), QStringLiteral("Helvetica"), 12);
    }
    {
        FontconfigLoading again({QStringLiteral("sans-serif")});
    }
    EXPECT_GT(during, 0);
    EXPECT_GT(latin, 0);
    EXPECT_EQ(textAdvance(text, written, 12), during);
    EXPECT_EQ(textAdvance(QStringLiteral("Zhang San"), QStringLiteral("Helvetica"), 12), latin);
}

}  // namespace
}  // namespace quor
