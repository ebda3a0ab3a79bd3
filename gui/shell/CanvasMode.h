#pragma once

#include <QMetaType>

namespace voxira {

// What a slice canvas draws.
enum CanvasMode { CanvasModeImages = 0, CanvasModeItems = 1, CanvasModeImagesAndItems = 2 };

} // namespace voxira

Q_DECLARE_METATYPE(voxira::CanvasMode)
