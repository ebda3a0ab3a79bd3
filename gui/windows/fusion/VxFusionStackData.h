#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/geometry/VertexStack.h"
#include "core/stack/ModelItemProperties.h"
#include "core/stack/ModelProperties.h"

namespace voxira {

class Stack;

// What a fusion run reads of one stack, taken in the thread that owns the stack before the
// run starts, so that the run never touches a stack the user may edit or close meanwhile:
// the stack's name and, per model name in increasing byte order, the first model of that
// name with its reconstructed 3-D shape, its properties and its item properties.
class VxFusionStackData {
public:
    struct Model {
        std::string name;
        // Null for a model whose primitive has no 3-D shape.
        std::unique_ptr<VertexStack<float>> shape;
        ModelProperties properties;
        ModelItemProperties itemProperties;
    };

    VxFusionStackData() = default;
    VxFusionStackData(VxFusionStackData&&) = default;
    VxFusionStackData& operator=(VxFusionStackData&&) = default;

    // Reconstructs every model of the stack; the errors of the reconstruction pass through.
    static VxFusionStackData capture(const Stack& stack);

    const std::string& getName() const { return name; }
    std::vector<Model>& getModels() { return models; }
    const std::vector<Model>& getModels() const { return models; }
    // The model of that name, null when the stack has none.
    const Model* find(const std::string& modelName) const;
    Model* find(const std::string& modelName);

private:
    std::string name;
    std::vector<Model> models;
};

} // namespace voxira
