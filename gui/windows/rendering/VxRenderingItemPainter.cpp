/*
 * Paints one model item in the 3-D view. build checks that the item has a model and lies on a
 * VxStack, merges its attributes with the model's item defaults, and picks a vertices or a curve
 * painter from the model's primitive. It then gives that painter the item's curve from the stack's
 * reconstruction. paint draws it, and the destructor deletes both the shape and the painter.
 */
#include "gui/windows/rendering/VxRenderingItemPainter.h"

#include "core/foundation/Exception.h"
#include "core/gl/CurvePainterGL.h"
#include "core/gl/DisplayModeGL.h"
#include "core/gl/VerticesPainterGL.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxStack.h"
#include "gui/windows/rendering/VxRenderingAttributes.h"

namespace voxira {

VxRenderingItemPainter::~VxRenderingItemPainter()
{
    // The shape is fetched from the painter and deleted before the painter itself.
    if (painter_ != nullptr) delete painter_->getShape();
    delete painter_;
}

VxStack& VxRenderingItemPainter::stackOf(const ModelItem& item)
{
    const StackSlice* slice = item.getSlice();
    if (slice == nullptr || slice->getStack() == nullptr)
        throwError<ProgramError>("VxStack& VxRenderingItemPainter::stackOf(const ModelItem&)",
                                 "Item outside a stack");
    // A dynamic_cast to a reference throws std::bad_cast when the stack is not a VxStack.
    return dynamic_cast<VxStack&>(*slice->getStack());
}

void VxRenderingItemPainter::build(ModelItem* item)
{
    // item_ is set before the checks, so after a throw getItem still returns the item while
    // painter_ stays null and paint does nothing.
    item_ = item;
    const Model* model = item->getModel();
    if (model == nullptr)
        throwError<ProgramError>("void VxRenderingItemPainter::build(ModelItem*)",
                                 "Item without a model");
    VxStack& stack = stackOf(*item);
    ShapePainterAttributesGL attributes =
        makeItemAttributes(item->getProperties(), model->getItemProperties());

    const ModelProperties& properties = model->getProperties();
    if (properties.getPrimitive() == Primitive::Polypoint) {
        painter_ = new VerticesPainterGL<float>;
        attributes.setDisplayMode(DisplayModeSymbol);
    } else {
        painter_ = new CurvePainterGL<float>;
        // Models rendered as Dot draw their curve as symbols; any other rendering mode draws it as
        // a curve.
        attributes.setDisplayMode(properties.getRenderingMode() != RenderingMode::Dot
                                      ? DisplayModeCurve
                                      : DisplayModeSymbol);
    }
    // Point sizes are given in pixels; the scene is in the stack's length unit.
    if (attributes.hasSymbolSize())
        attributes.setSymbolSize(attributes.getSymbolSize() *
                                 stack.getPixelCalibration().getPixelWidth());
    // Example of the scaling above: a point size of 4 pixels with a pixel width of 0.25 gives 1.0
    // stack units.
    painter_->setAttributes(attributes);
    // The curve handed over here is deleted by the destructor.
    painter_->setShape(stack.getReconstruction().getCurve(*item));
}

void VxRenderingItemPainter::paint()
{
    if (painter_ != nullptr) painter_->paint();
}

} // namespace voxira
