#include "gui/windows/rendering/VxRenderingModelPainter.h"

#include <memory>

#include "core/foundation/Exception.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/gl/CurveStackPainterGL.h"
#include "core/gl/DisplayModeGL.h"
#include "core/gl/QuadMeshPainterGL.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "gui/shell/VxStack.h"
#include "gui/windows/rendering/VxRenderingAttributes.h"
#include "gui/windows/rendering/VxRenderingItemPainter.h"

namespace voxira {

VxRenderingModelPainter::~VxRenderingModelPainter()
{
    if (painter_ != nullptr) delete painter_->getShape();
    delete painter_;
}

bool VxRenderingModelPainter::hasDistinctDepths(const CurveStack<float>& stack)
{
    if (stack.height() < 2) return true;
    for (int i = 0; i < stack.height(); ++i)
        if (stack.getCurve(i).size() == 0) return false;
    return !stack.hasEqualLevels();
}

void VxRenderingModelPainter::build(Model* model)
{
    model_ = model;
    if (model->getNumItems() == 0)
        throwError<ProgramError>("void VxRenderingModelPainter::build(Model*)",
                                 "Model without items");
    const ModelProperties& properties = model->getProperties();
    const ModelItemProperties& defaults = model->getItemProperties();
    VxStack& stack = VxRenderingItemPainter::stackOf(*model->getItem(0));

    std::unique_ptr<VertexStack<float>> layers(stack.getReconstruction().getShape(*model));
    auto* curves = dynamic_cast<CurveStack<float>*>(layers.get());
    if (curves == nullptr) return;
    layers.release();
    std::unique_ptr<CurveStack<float>> owned(curves);

    ShapePainterAttributesGL attributes = makeModelAttributes(properties, defaults, defaults);
    if (hasDistinctDepths(*curves)) {
        const int height = model->getNumItems() < 2 ? 1 : properties.getQuadMeshHeight();
        const int width = properties.getQuadMeshWidth();
        auto mesh = std::make_unique<QuadMesh<float>>(3, height, width, 0, 0, false);
        curves->resampleToQuadMesh(*mesh);
        owned.reset();
        mesh->buildCaps();
        auto* painter = new QuadMeshPainterGL<float>;
        painter->setShape(mesh.release());
        painter_ = painter;
        attributes.setDisplayMode(properties.getRenderingMode() == RenderingMode::Wireframe
                                      ? DisplayModeMesh
                                      : DisplayModeSurface);
    } else {
        auto* painter = new CurveStackPainterGL<float>;
        painter->setShape(owned.release());
        painter_ = painter;
        attributes.setDisplayMode(DisplayModeCurve);
    }
    painter_->setAttributes(attributes);
}

void VxRenderingModelPainter::paint()
{
    if (painter_ != nullptr) painter_->paint();
}

} // namespace voxira
