#pragma once

#include <QIcon>

#include "gui/shell/CanvasMode.h"

namespace voxira {

// The 32 x 32 icons of the three display modes of a slice view, drawn by the program: a
// landscape for the image, a red contour with points for the items.
namespace SliceDisplayIcons {

QIcon icon(CanvasMode mode);

} // namespace SliceDisplayIcons

} // namespace voxira
