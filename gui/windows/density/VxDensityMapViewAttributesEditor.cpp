/*
 * Builds the density-map attributes editor by handing the parent to ShapeViewerAttributesEditor,
 * and adds nothing of its own.
 */
#include "gui/windows/density/VxDensityMapViewAttributesEditor.h"

namespace voxira {

VxDensityMapViewAttributesEditor::VxDensityMapViewAttributesEditor(QWidget* parent)
    : ShapeViewerAttributesEditor(parent)
{
}

VxDensityMapViewAttributesEditor::~VxDensityMapViewAttributesEditor() = default;

} // namespace voxira
