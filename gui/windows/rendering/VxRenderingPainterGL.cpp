/*
 * Keeps a model's GL drawing in step with the model. On each call it chooses between one item
 * painter per item and a single model painter built from all items. Every mutator first asks
 * isItemWise, which reads the model's current primitive and rendering mode, so the painters built
 * earlier match only while those properties stay as they were; update rebuilds them. Item changes
 * touch one item painter in the item-wise case and rebuild the whole model painter otherwise,
 * since its mesh depends on every contour. All painters are owned here and freed by clear.
 */
#include "gui/windows/rendering/VxRenderingPainterGL.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/foundation/Exception.h"
#include "core/geometry/Shape.h"
#include "core/gl/DisplayModeGL.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "gui/windows/rendering/VxRenderingItemPainter.h"
#include "gui/windows/rendering/VxRenderingModelPainter.h"

namespace voxira {

VxRenderingPainterGL::~VxRenderingPainterGL()
{
    clear();
}

int VxRenderingPainterGL::displayMode() const
{
    return displayModeOf(*model_);
}

int VxRenderingPainterGL::displayModeOf(const Model& model)
{
    // Example: Surface gives DisplayModeSurface; any value outside the four listed cases throws.
    switch (model.getProperties().getRenderingMode()) {
    case RenderingMode::Dot:
        return DisplayModeSymbol;
    case RenderingMode::Curve:
        return DisplayModeCurve;
    case RenderingMode::Wireframe:
        return DisplayModeMesh;
    case RenderingMode::Surface:
        return DisplayModeSurface;
    default:
        throwError<ValueError>("DisplayModeGL VxRenderingPainterGL::displayMode() const",
                               "Unexpected model rendering mode");
    }
}

bool VxRenderingPainterGL::isItemWise() const
{
    return isItemWise(*model_);
}

bool VxRenderingPainterGL::isItemWise(const Model& model)
{
    // Points are always drawn one item at a time, even in Wireframe or Surface mode, so isSurface
    // can be true while no model painter exists.
    if (model.getProperties().getPrimitive() == Primitive::Polypoint) return true;
    const int mode = displayModeOf(model);
    return mode == DisplayModeSymbol || mode == DisplayModeCurve;
}

bool VxRenderingPainterGL::isSurface() const
{
    const int mode = displayMode();
    return mode == DisplayModeMesh || mode == DisplayModeSurface;
}

void VxRenderingPainterGL::clear()
{
    // Both kinds are freed, whichever mode built them, since the mode may have changed since.
    delete modelPainter_;
    modelPainter_ = nullptr;
    for (VxRenderingItemPainter* p : itemPainters_)
        delete p;
    itemPainters_.clear();
}

void VxRenderingPainterGL::buildModelPainter()
{
    // Held in a unique_ptr so that a throwing build frees the painter and modelPainter_ stays
    // null, as the preceding clear left it.
    auto painter = std::make_unique<VxRenderingModelPainter>();
    painter->build(model_);
    modelPainter_ = painter.release();
}

void VxRenderingPainterGL::buildModelPainter(VxRenderingModelPainter::Shapes shapes)
{
    auto painter = std::make_unique<VxRenderingModelPainter>();
    painter->build(model_, std::move(shapes));
    modelPainter_ = painter.release();
}

bool VxRenderingPainterGL::makeModelShapes(const Model& model,
                                           VxRenderingModelPainter::Shapes& shapes)
{
    // On false, shapes is left untouched; a rendering mode outside the four also throws here.
    if (isItemWise(model) || model.getNumItems() == 0) return false;
    shapes = VxRenderingModelPainter::makeShapes(model);
    return true;
}

void VxRenderingPainterGL::setModel(Model* model, VxRenderingModelPainter::Shapes shapes)
{
    clear();
    model_ = model;
    if (model_ == nullptr) return;
    // For an item-wise model the given shapes are not used and are freed with the parameter.
    if (isItemWise()) {
        for (int i = 0; i < model_->getNumItems(); ++i)
            addItemPainter(model_->getItem(i));
    } else if (model_->getNumItems() > 0) {
        buildModelPainter(std::move(shapes));
    }
}

void VxRenderingPainterGL::addItemPainter(ModelItem* item)
{
    auto painter = std::make_unique<VxRenderingItemPainter>();
    painter->build(item);
    itemPainters_.push_back(painter.release());
}

void VxRenderingPainterGL::setModel(Model* model)
{
    clear();
    model_ = model;
    if (model_ == nullptr) return;
    if (isItemWise()) {
        for (int i = 0; i < model_->getNumItems(); ++i)
            addItemPainter(model_->getItem(i));
    } else if (model_->getNumItems() > 0) {
        buildModelPainter();
    }
}

void VxRenderingPainterGL::update()
{
    // Rebuilds from scratch, because the properties may have switched between item-wise and model
    // drawing.
    setModel(model_);
}

void VxRenderingPainterGL::addItem(ModelItem* item)
{
    if (isItemWise()) {
        addItemPainter(item);
    } else {
        // One mesh covers every contour, so any added item rebuilds the whole model painter.
        clear();
        buildModelPainter();
    }
}

void VxRenderingPainterGL::removeItem(ModelItem* item)
{
    if (isItemWise()) {
        // Only the first painter for that item goes; an unknown item changes nothing.
        auto it =
            std::find_if(itemPainters_.begin(), itemPainters_.end(),
                         [item](const VxRenderingItemPainter* p) { return p->getItem() == item; });
        if (it != itemPainters_.end()) {
            delete *it;
            itemPainters_.erase(it);
        }
    } else {
        // Goes through setModel, which builds nothing when no item is left. buildModelPainter
        // would reach makeShapes, which throws for a model without items.
        update();
    }
}

void VxRenderingPainterGL::updateItem(ModelItem* item)
{
    if (isItemWise()) {
        // Removing and then re-adding moves the item's painter to the end of the list, so it is
        // painted last.
        removeItem(item);
        addItemPainter(item);
    } else {
        clear();
        buildModelPainter();
    }
}

void VxRenderingPainterGL::updateItemAttributes(ModelItem* item)
{
    // The model painter takes its attributes from the model's defaults, so item overrides have
    // nothing to change there.
    if (isItemWise()) updateItem(item);
}

void VxRenderingPainterGL::paint()
{
    if (model_ == nullptr) return;
    if (isItemWise()) {
        for (VxRenderingItemPainter* p : itemPainters_)
            p->paint();
    } else if (modelPainter_ != nullptr) {
        modelPainter_->paint();
    }
}

bool VxRenderingPainterGL::isOpaque() const
{
    // Item painters are not consulted, so an item-wise model always counts as opaque.
    return modelPainter_ == nullptr || modelPainter_->isOpaque();
}

BoundingBox<float> VxRenderingPainterGL::boundingBox() const
{
    if (model_ == nullptr) return BoundingBox<float>();
    // A model painter holding curves because of repeated depths still gives its shape's box here.
    if (isSurface() && modelPainter_ != nullptr) {
        const Shape<float>* shape = modelPainter_->getShape();
        return shape != nullptr ? shape->boundingBox() : BoundingBox<float>();
    }
    BoundingBox<float> box;
    for (const VxRenderingItemPainter* p : itemPainters_) {
        const Shape<float>* shape = p->getShape();
        if (shape == nullptr) continue;
        // The first item shape sets the box and later ones widen it; with no item shape the
        // default box is returned.
        box = box.isValid() ? box.unite(shape->boundingBox()) : shape->boundingBox();
    }
    return box;
}

} // namespace voxira
