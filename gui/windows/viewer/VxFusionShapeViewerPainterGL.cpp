/*
 * Registers the painter pointer metatype whenever a painter is built; the function-local static
 * makes the registration happen only once.
 */
#include "gui/windows/viewer/VxFusionShapeViewerPainterGL.h"

namespace voxira {

VxFusionShapeViewerPainterGL::VxFusionShapeViewerPainterGL()
{
    registerFusionShapeViewerPainterPointer();
}

int registerFusionShapeViewerPainterPointer()
{
    static const int id =
        qRegisterMetaType<VxFusionShapeViewerPainterGL*>("VxFusionShapeViewerPainterGL*");
    return id;
}

} // namespace voxira
