/*
 * Copies from a stack what a fusion run needs: its name and, for each distinct model name, one
 * model's shape, properties and item properties. Models are kept sorted by name through insertion
 * at the lower bound, which lets both find overloads binary-search them.
 */
#include "gui/windows/fusion/VxFusionStackData.h"

#include <algorithm>

#include "core/stack/Model.h"
#include "core/stack/Stack.h"
#include "core/stack/StackReconstruction.h"

namespace voxira {

namespace {

// Comparator for std::lower_bound between a stored model and a bare name, ordering by
// std::string's operator<.
bool modelNameLess(const VxFusionStackData::Model& a, const std::string& b)
{
    return a.name < b;
}

} // namespace

VxFusionStackData VxFusionStackData::capture(const Stack& stack)
{
    VxFusionStackData data;
    data.name = stack.getName();
    const StackReconstruction<float> reconstruction(stack);
    for (int i = 0; i < stack.getNumModels(); ++i) {
        const voxira::Model& model = *stack.getModel(i);
        // Example: models named b, a, b in stack order give the list a, b, holding the first b.
        auto at = std::lower_bound(data.models.begin(), data.models.end(), model.getName(),
                                   modelNameLess);
        // The first model of a name stands for it, as a lookup by name finds it.
        if (at != data.models.end() && at->name == model.getName()) continue;
        Model entry;
        entry.name = model.getName();
        // The entry takes ownership of the shape pointer returned by the reconstruction.
        entry.shape.reset(reconstruction.getShape(model));
        entry.properties = model.getProperties();
        entry.itemProperties = model.getItemProperties();
        data.models.insert(at, std::move(entry));
    }
    return data;
}

const VxFusionStackData::Model* VxFusionStackData::find(const std::string& modelName) const
{
    // Relies on the name order set by capture; reordering or renaming models through the non-const
    // getModels breaks the search.
    auto at = std::lower_bound(models.begin(), models.end(), modelName, modelNameLess);
    return at != models.end() && at->name == modelName ? &*at : nullptr;
}

VxFusionStackData::Model* VxFusionStackData::find(const std::string& modelName)
{
    auto at = std::lower_bound(models.begin(), models.end(), modelName, modelNameLess);
    return at != models.end() && at->name == modelName ? &*at : nullptr;
}

} // namespace voxira
