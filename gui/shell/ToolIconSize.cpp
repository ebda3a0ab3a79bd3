/*
 * Hands out one process-wide 24 x 24 icon size by reference.
 */
#include "gui/shell/ToolIconSize.h"

namespace voxira {

const QSize& toolIconSize()
{
    static const QSize size(24, 24);
    return size;
}

} // namespace voxira
