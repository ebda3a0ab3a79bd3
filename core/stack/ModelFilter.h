#pragma once

#include <vector>

#include "core/stack/VertexSelection.h"

namespace voxira {

class Model;
class ModelItem;
class StackSlice;

// The rule of the model filter: a reference contour model and the models to process, and
// which of those models, or which of their items' vertices, lie outside the reference.
//
// Contract: configure with setReference and setModels, then ask. A model is outside when the
// reference does not enclose it (Model::encloses: some reference item on the slice of one of
// its items holds one of that item's vertices). A vertex of an item is outside when no
// reference item of the item's slice contains it (a vertex on a contour's vertex is inside);
// the item then goes whole when every vertex is outside or when removing the outside ones
// would leave fewer than its primitive's fewest vertices (fewestVertices: 3 for a contour, 2
// for a line, 1 for a point set). Nothing here changes a model or an item.
class ModelFilter {
public:
    // What a filter does to one item.
    struct Cut {
        // The vertices to remove: all of them for a whole removal, none for an item that lies
        // inside the reference.
        VertexSelection outside;
        bool whole = false;
    };

    // Only a contour (Polygon) model can be the reference.
    static bool canBeReference(const Model& model);

    void setReference(const Model* reference) { reference_ = reference; }
    const Model* getReference() const { return reference_; }
    // Kept in order, without nulls, repeats or the reference itself.
    void setModels(const std::vector<Model*>& models);
    const std::vector<Model*>& getModels() const { return models_; }
    bool processes(const Model* model) const;

    // The models to process that the reference does not enclose, in order; none without a
    // reference.
    std::vector<Model*> modelsOutside() const;
    // The reference's items on the slice, in the slice's order.
    std::vector<const ModelItem*> referenceItems(const StackSlice& slice) const;
    // The item's vertices outside every one of the references (those of its slice).
    static Cut cut(const std::vector<const ModelItem*>& references, const ModelItem& item);

private:
    const Model* reference_ = nullptr;
    std::vector<Model*> models_;
};

} // namespace voxira
