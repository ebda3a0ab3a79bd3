#pragma once

#include "gui/windows/viewer/ShapeViewerAttributesEditor.h"

namespace voxira {

// The display attributes of the selected density-map views.
class VxDensityMapViewAttributesEditor : public ShapeViewerAttributesEditor {
public:
    explicit VxDensityMapViewAttributesEditor(QWidget* parent = nullptr);
    ~VxDensityMapViewAttributesEditor() override;
};

} // namespace voxira
