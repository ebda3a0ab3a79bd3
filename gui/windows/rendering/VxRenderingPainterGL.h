#pragma once

#include <vector>

#include "core/gl/PainterGL.h"

namespace voxira {

class Model;
class ModelItem;
class VxRenderingItemPainter;
class VxRenderingModelPainter;

// Draws one model of a stack in the 3-D viewer: item by item (points, or curves in the Dot
// and Curve modes) or as one mesh built from all its contours (Wireframe and Surface). Each
// call below reads the model's current properties; a rendering mode outside 0-3 throws
// ValueError from every call that needs the display mode.
class VxRenderingPainterGL : public PainterGL<float> {
public:
    VxRenderingPainterGL() = default;
    VxRenderingPainterGL(const VxRenderingPainterGL&) = delete;
    VxRenderingPainterGL& operator=(const VxRenderingPainterGL&) = delete;
    ~VxRenderingPainterGL() override;

    BoundingBox<float> boundingBox() const override;
    bool isOpaque() const override;
    void paint() override;

    // Clears, then builds the painters for the model (not owned).
    void setModel(Model* model);
    Model* getModel() const { return model_; }
    // Rebuilds everything after a change of the model's properties.
    void update();
    void addItem(ModelItem* item);
    void removeItem(ModelItem* item);
    // The item's vertices changed.
    void updateItem(ModelItem* item);
    // The item's display overrides changed; nothing in the mesh modes.
    void updateItemAttributes(ModelItem* item);

    int displayMode() const;
    bool isItemWise() const;
    bool isSurface() const;
    void clear();

    VxRenderingModelPainter* getModelPainter() const { return modelPainter_; }
    const std::vector<VxRenderingItemPainter*>& getItemPainters() const { return itemPainters_; }

private:
    void buildModelPainter();
    void addItemPainter(ModelItem* item);

    Model* model_ = nullptr;
    VxRenderingModelPainter* modelPainter_ = nullptr;
    std::vector<VxRenderingItemPainter*> itemPainters_;
};

} // namespace voxira
