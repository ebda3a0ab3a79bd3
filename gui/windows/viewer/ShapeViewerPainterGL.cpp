/*
 * Forwards the bounding box, opacity and painting to the held shape painter. A missing painter or
 * shape gives an empty box, counts as opaque and draws nothing.
 */
#include "gui/windows/viewer/ShapeViewerPainterGL.h"

namespace voxira {

BoundingBox<float> ShapeViewerPainterGL::boundingBox() const
{
    if (painter == nullptr || painter->getShape() == nullptr) return BoundingBox<float>();
    return painter->getShape()->boundingBox();
}

bool ShapeViewerPainterGL::isOpaque() const
{
    return painter == nullptr || painter->isOpaque();
}

void ShapeViewerPainterGL::paint()
{
    if (painter != nullptr) painter->paint();
}

} // namespace voxira
