#include "app/font_warm_up.h"

#include "engine/fontconfig_loading.h"
#include "ui/theme.h"

#include <QFontMetricsF>
#include <QString>

namespace quor {

FontWarmUp::FontWarmUp()
    : thread_([] {
          // After fontconfig's configuration, if it is being read already (PaperApp).
          FontconfigLoading::waitForConfiguration();
          // Latin and Chinese text in the regular and the bold interface font, as the header's
          // tabs and the side bar show them first.
          const QString sample = QStringLiteral("Quor 阅读批注页面填写签字 0123456789");
          for (QFont::Weight weight : {QFont::Normal, QFont::DemiBold})
              QFontMetricsF(Theme::font(13, weight)).horizontalAdvance(sample);
      })
{
}

FontWarmUp::~FontWarmUp()
{
    finish();
}

void FontWarmUp::finish()
{
    if (thread_.joinable())
        thread_.join();
}

}  // namespace quor
