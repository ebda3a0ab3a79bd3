/*
 * Sets a new model's defaults, keeps a lazily made copy of snake parameters, and tests enclosure
 * of another owner's items slice by slice.
 */
#include "core/stack/Model.h"

#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"

namespace voxira {

Model::Model()
{
    properties_.setPrimitive(Primitive::Polygon);
    properties_.setRenderingMode(RenderingMode::Surface);
    properties_.setTransparency(255.0f);
    properties_.setBrilliancy(32.0f);
    properties_.setQuadMeshWidth(100);
    properties_.setQuadMeshHeight(100);
    properties_.setEcoRendering(false);

    itemProperties_.defineAll();
    itemProperties_.setPointSize(3.0f);
}

Model::~Model() = default;

void Model::setSnakeConfig(const SnakeConfig& config)
{
    // Created once, so hasSnakeConfig turns true on the first call and later calls overwrite the
    // same object.
    if (!snakeConfig_) snakeConfig_ = std::make_unique<SnakeConfig>();
    // Slicing on purpose: only the seven parameters are kept.
    *snakeConfig_ = static_cast<const SnakeConfig&>(config);
}

bool Model::encloses(const ModelItemOwner& other) const
{
    if (properties_.getPrimitive() != Primitive::Polygon) return false;
    for (int i = 0; i < other.getNumItems(); ++i) {
        const ModelItem* p = other.getItem(i);
        const StackSlice* slice = p->getSlice();
        // Items on no slice have no references to compare with and are skipped; the first
        // enclosing pair ends the search.
        if (!slice) continue;
        for (const ModelItem* q : slice->getCommonItems(*this))
            if (q->enclosesVertexOf(*p)) return true;
    }
    return false;
}

} // namespace voxira
