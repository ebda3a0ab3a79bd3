#pragma once

#include <QMetaType>

#include <string>

#include "gui/windows/viewer/ShapeViewerPainterGL.h"

namespace voxira {

// The viewer painter of one fusion result shape, with the name of the stack whose shape set
// the shape belongs to ("mean" for the mean set). Neither the wrapped shape painter nor the
// shape is owned.
class VxFusionShapeViewerPainterGL : public ShapeViewerPainterGL {
public:
    VxFusionShapeViewerPainterGL();
    ~VxFusionShapeViewerPainterGL() override = default;

    void setStackName(const std::string& name) { stackName = name; }
    const std::string& getStackName() const { return stackName; }

private:
    std::string stackName;
};

// Registers the painter pointer as a metatype under its own name. Safe to call often.
int registerFusionShapeViewerPainterPointer();

} // namespace voxira

Q_DECLARE_METATYPE(voxira::VxFusionShapeViewerPainterGL*)
