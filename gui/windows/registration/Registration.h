#pragma once

#include <QMetaType>

#include "core/stack/SliceTransform.h"

namespace voxira {

// The slice transform as the registration window's signals and slots pass it: shift x and y
// in whole pixels of the slice image, angle in degrees.
using Registration = SliceTransform;

// Registers the type under the name "Registration" as well; safe to call more than once.
void registerRegistrationType();

} // namespace voxira

Q_DECLARE_METATYPE(voxira::SliceTransform)
