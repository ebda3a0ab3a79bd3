#pragma once

#include <QIcon>

namespace voxira {

// The 32 x 32 tool icons of an image view, drawn by the program.
namespace ImageWidgetIcons {

enum Kind { ZoomIn, ZoomOut, BestFit, ArrowUp, ArrowDown, ArrowRight, ArrowLeft };

QIcon icon(Kind kind);

} // namespace ImageWidgetIcons

} // namespace voxira
