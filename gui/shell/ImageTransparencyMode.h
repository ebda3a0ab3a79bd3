#pragma once

#include <QMetaType>

namespace voxira {

// How two superposed slice images are combined.
enum ImageTransparencyMode {
    ImageTransparencyAddition = 0,
    ImageTransparencySubtraction = 1,
    ImageTransparencyMultiplication = 2,
    ImageTransparencyMinimum = 3,
    ImageTransparencyMaximum = 4
};

// Registers the type under the name "ImageTransparencyMode" as well, for queued connections
// and item data; safe to call more than once.
void registerImageTransparencyMode();

} // namespace voxira

Q_DECLARE_METATYPE(voxira::ImageTransparencyMode)
