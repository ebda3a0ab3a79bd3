#pragma once

#include <QMetaType>

#include "core/foundation/Vector.h"
#include "core/gl/BackgroundGL.h"
#include "core/gl/ProjectionGL.h"
#include "core/stack/Pose.h"

Q_DECLARE_METATYPE(voxira::Vector<float>)
Q_DECLARE_METATYPE(voxira::Vector<int>)
Q_DECLARE_METATYPE(voxira::Pose)
Q_DECLARE_METATYPE(voxira::BackgroundGL)
Q_DECLARE_METATYPE(voxira::ProjectionGL)

namespace voxira {

// Registers the value types that the 3-D viewer's signals carry under their own names, so
// that they also travel over queued connections and in signal spies. Safe to call often.
void registerViewerMetaTypes();

} // namespace voxira
