/*
 * Registers the transparency mode with Qt's meta-type system under its short name.
 */
#include "gui/shell/ImageTransparencyMode.h"

namespace voxira {

void registerImageTransparencyMode()
{
    // The function-local static runs the registration on the first call only.
    static const int id = qRegisterMetaType<ImageTransparencyMode>("ImageTransparencyMode");
    (void)id;
}

} // namespace voxira
