#pragma once

#include <QSize>

namespace voxira {

// The icon size of the tool bars, the same for the whole process: 24 x 24 pixels.
const QSize& toolIconSize();

} // namespace voxira
