#pragma once

#include <QSize>

namespace voxira {

// The given fraction of the primary screen's virtual desktop, each side rounded half up.
QSize desktopFraction(double fraction);

} // namespace voxira
