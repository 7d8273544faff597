#include "workspace/appearance.h"

namespace quor {

Appearance& Appearance::shared()
{
    static Appearance* instance = new Appearance;  // lives as long as the process
    return *instance;
}

void Appearance::setDark(bool dark)
{
    if (dark_ == dark)
        return;
    dark_ = dark;
    emit darkChanged(dark_);
}

}  // namespace quor
