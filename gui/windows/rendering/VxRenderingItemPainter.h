#pragma once

#include "core/gl/ShapePainterGL.h"

namespace voxira {

class ModelItem;
class VxStack;

// The painter of one model item: its points (Polypoint models) or its curve. It owns its
// inner painter and the shape that painter shows.
class VxRenderingItemPainter {
public:
    VxRenderingItemPainter() = default;
    VxRenderingItemPainter(const VxRenderingItemPainter&) = delete;
    VxRenderingItemPainter& operator=(const VxRenderingItemPainter&) = delete;
    ~VxRenderingItemPainter();

    // Called once. The item must lie on a slice of a VxStack and belong to a model.
    void build(ModelItem* item);
    ModelItem* getItem() const { return item_; }
    ShapePainterGL<float>* getPainter() const { return painter_; }
    Shape<float>* getShape() const { return painter_ ? painter_->getShape() : nullptr; }
    void paint();

    // The stack of the item's slice. ProgramError for an item without a slice or stack,
    // std::bad_cast for a stack that is not a VxStack.
    static VxStack& stackOf(const ModelItem& item);

private:
    ModelItem* item_ = nullptr;
    ShapePainterGL<float>* painter_ = nullptr;
};

} // namespace voxira
