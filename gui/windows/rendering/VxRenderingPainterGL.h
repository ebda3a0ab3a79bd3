#pragma once

#include <vector>

#include "core/gl/PainterGL.h"
#include "gui/windows/rendering/VxRenderingModelPainter.h"

namespace voxira {

class Model;
class ModelItem;
class VxRenderingItemPainter;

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
    // The shapes of the one painter setModel would build for the model, made without GL; on
    // any thread, for several models at once while their stack does not change. False for a
    // model drawn item by item or without items.
    static bool makeModelShapes(const Model& model, VxRenderingModelPainter::Shapes& shapes);
    // As setModel(model), the model's painter built from what makeModelShapes made for it.
    void setModel(Model* model, VxRenderingModelPainter::Shapes shapes);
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
    static int displayModeOf(const Model& model);
    static bool isItemWise(const Model& model);
    bool isSurface() const;
    void clear();

    VxRenderingModelPainter* getModelPainter() const { return modelPainter_; }
    const std::vector<VxRenderingItemPainter*>& getItemPainters() const { return itemPainters_; }

private:
    void buildModelPainter();
    void buildModelPainter(VxRenderingModelPainter::Shapes shapes);
    void addItemPainter(ModelItem* item);

    Model* model_ = nullptr;
    VxRenderingModelPainter* modelPainter_ = nullptr;
    std::vector<VxRenderingItemPainter*> itemPainters_;
};

} // namespace voxira
