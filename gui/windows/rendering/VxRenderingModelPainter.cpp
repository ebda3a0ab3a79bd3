/*
 * Builds and draws the GL painter for a whole model. makeShapes asks the stack's reconstruction
 * for the model's layered shape; when that shape is a curve stack, makeShapes either resamples it
 * into a capped quad mesh or keeps the curves as they are. makeShapes touches no GL, so the shapes
 * can be made first and handed to build later. build wraps the shapes in a quad-mesh or
 * curve-stack painter, with attributes taken from the model's properties, and the destructor frees
 * both that painter and its shape.
 */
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
    // The shape was handed to the inner painter in build and is freed here. It is read through the
    // painter while the painter still exists.
    if (painter_ != nullptr) delete painter_->getShape();
    delete painter_;
}

bool VxRenderingModelPainter::hasDistinctDepths(const CurveStack<float>& stack)
{
    // Zero or one curve has no depth to repeat, so it counts as distinct and gets a mesh.
    if (stack.height() < 2) return true;
    for (int i = 0; i < stack.height(); ++i)
        if (stack.getCurve(i).size() == 0) return false;
    return !stack.hasEqualLevels();
}

VxRenderingModelPainter::Shapes::Shapes() = default;
VxRenderingModelPainter::Shapes::Shapes(Shapes&&) noexcept = default;
VxRenderingModelPainter::Shapes&
VxRenderingModelPainter::Shapes::operator=(Shapes&&) noexcept = default;
VxRenderingModelPainter::Shapes::~Shapes() = default;

VxRenderingModelPainter::Shapes VxRenderingModelPainter::makeShapes(const Model& model)
{
    if (model.getNumItems() == 0)
        throwError<ProgramError>("void VxRenderingModelPainter::build(Model*)",
                                 "Model without items");
    const ModelProperties& properties = model.getProperties();
    VxStack& stack = VxRenderingItemPainter::stackOf(*model.getItem(0));

    Shapes shapes;
    std::unique_ptr<VertexStack<float>> layers(stack.getReconstruction().getShape(model));
    auto* curves = dynamic_cast<CurveStack<float>*>(layers.get());
    // Any other layered shape yields empty Shapes; layers still owns that shape and frees it on
    // return.
    if (curves == nullptr) return shapes;
    // Ownership passes from the base-typed pointer to one of the curve type, so only one of them
    // frees the stack.
    layers.release();
    std::unique_ptr<CurveStack<float>> owned(curves);

    if (hasDistinctDepths(*curves)) {
        // With fewer than two items the mesh gets a single row, whatever height the properties
        // set.
        const int height = model.getNumItems() < 2 ? 1 : properties.getQuadMeshHeight();
        const int width = properties.getQuadMeshWidth();
        auto mesh = std::make_unique<QuadMesh<float>>(3, height, width, 0, 0, false);
        curves->resampleToQuadMesh(*mesh);
        // The curves are freed once resampled, before the caps are built, since only the mesh is
        // used from here on.
        owned.reset();
        mesh->buildCaps();
        shapes.mesh = std::move(mesh);
    } else {
        shapes.curves = std::move(owned);
    }
    return shapes;
}

void VxRenderingModelPainter::build(Model* model)
{
    // Set first, so getModel answers even when makeShapes throws.
    model_ = model;
    build(model, makeShapes(*model));
}

void VxRenderingModelPainter::build(Model* model, Shapes shapes)
{
    model_ = model;
    // No shape leaves painter_ null; paint then draws nothing and isOpaque reports true.
    if (!shapes.mesh && !shapes.curves) return;
    const ModelProperties& properties = model->getProperties();
    const ModelItemProperties& defaults = model->getItemProperties();
    ShapePainterAttributesGL attributes = makeModelAttributes(properties, defaults, defaults);
    if (shapes.mesh) {
        auto* painter = new QuadMeshPainterGL<float>;
        painter->setShape(shapes.mesh.release());
        painter_ = painter;
        // Wireframe picks the mesh display; any other rendering mode picks the surface one.
        attributes.setDisplayMode(properties.getRenderingMode() == RenderingMode::Wireframe
                                      ? DisplayModeMesh
                                      : DisplayModeSurface);
    } else {
        auto* painter = new CurveStackPainterGL<float>;
        painter->setShape(shapes.curves.release());
        painter_ = painter;
        // Repeated depths fall back to curves even in Wireframe or Surface mode.
        attributes.setDisplayMode(DisplayModeCurve);
    }
    painter_->setAttributes(attributes);
}

void VxRenderingModelPainter::paint()
{
    if (painter_ != nullptr) painter_->paint();
}

} // namespace voxira
