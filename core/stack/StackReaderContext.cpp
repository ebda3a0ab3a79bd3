/*
 * Tracks which object each statement of a stack file applies to, and the index and queue the
 * reader needs. Each setter makes one object current and clears the ones that can no longer follow
 * it. Slices are indexed by name, and slices waiting for image headers are queued with their paths
 * stored once.
 */
#include "core/stack/StackReaderContext.h"

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"

namespace voxira {

void StackReaderContext::setSlice(StackSlice* s)
{
    // The standard image, curve and pose are kept. Model and item statements after a slice fail
    // with ContextError.
    slice = s;
    model = nullptr;
    item = nullptr;
    sample = nullptr;
}

void StackReaderContext::setModel(Model* m)
{
    model = m;
    slice = nullptr;
    item = nullptr;
}

void StackReaderContext::setItem(ModelItem* i)
{
    item = i;
    slice = nullptr;
    // Clearing the model makes getItemProperties() return the item's own properties instead of the
    // model's.
    model = nullptr;
}

void StackReaderContext::setStandardImage(StandardImage* s)
{
    standardImage = s;
    slice = nullptr;
    model = nullptr;
    item = nullptr;
    curve = nullptr;
}

void StackReaderContext::setCalibrationCurve(CalibrationCurve* c)
{
    // The model and item are kept; only the standard image and slice are cleared.
    curve = c;
    standardImage = nullptr;
    slice = nullptr;
}

void StackReaderContext::setSample(CalibrationSample* s)
{
    sample = s;
    slice = nullptr;
    model = nullptr;
    item = nullptr;
    standardImage = nullptr;
}

int StackReaderContext::sliceIndex(const std::string& name) const
{
    const auto found = sliceIndices_.find(name);
    return found == sliceIndices_.end() ? -1 : found->second;
}

void StackReaderContext::indexSlices()
{
    sliceIndices_.clear();
    for (int i = 0; i < stack->getNumSlices(); ++i)
        if (const StackSlice* slice = stack->getSlice(i))
            sliceIndices_.emplace(slice->getName(), i); // the first of equal names stays
}

void StackReaderContext::addPendingImage(StackSlice* s, const std::string& path,
                                         std::size_t message)
{
    // A path already queued keeps its index. Two slices naming "a.tif" share file index 0.
    const auto [known, added] = pendingFileIndices_.emplace(path, pendingFiles.size());
    if (added) pendingFiles.push_back(path);
    pendingImages.push_back({s, known->second, message});
}

void StackReaderContext::clearPendingImages()
{
    pendingImages.clear();
    pendingFiles.clear();
    pendingFileIndices_.clear();
}

void StackReaderContext::addedSlice()
{
    // Uses emplace, so a new slice whose name is already indexed cannot be found by that name.
    const int last = stack->getNumSlices() - 1;
    if (const StackSlice* slice = last >= 0 ? stack->getSlice(last) : nullptr)
        sliceIndices_.emplace(slice->getName(), last);
}

ModelProperties* StackReaderContext::getModelProperties() const
{
    return model ? &model->getProperties() : nullptr;
}

ModelItemProperties* StackReaderContext::getItemProperties() const
{
    // A current model wins over a current item.
    if (model) return &model->getItemProperties();
    return item ? &item->getProperties() : nullptr;
}

} // namespace voxira
