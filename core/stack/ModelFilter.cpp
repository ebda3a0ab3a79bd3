/*
 * Holds the filter's configuration and answers its queries; cut is static and takes the references
 * that referenceItems gathered for the item's slice.
 */
#include "core/stack/ModelFilter.h"

#include <algorithm>

#include "core/geometry/Curve.h"
#include "core/stack/FewestVertices.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"

namespace voxira {

bool ModelFilter::canBeReference(const Model& model)
{
    return model.getProperties().hasPrimitive() &&
           model.getProperties().getPrimitive() == Primitive::Polygon;
}

void ModelFilter::setModels(const std::vector<Model*>& models)
{
    // Rebuilt from scratch, keeping the first of any repeats; a reference set later is not taken
    // out of the list.
    models_.clear();
    for (Model* model : models)
        if (model && model != reference_ &&
            std::find(models_.begin(), models_.end(), model) == models_.end())
            models_.push_back(model);
}

bool ModelFilter::processes(const Model* model) const
{
    return std::find(models_.begin(), models_.end(), model) != models_.end();
}

std::vector<Model*> ModelFilter::modelsOutside() const
{
    std::vector<Model*> outside;
    if (!reference_) return outside;
    for (Model* model : models_)
        if (!reference_->encloses(*model)) outside.push_back(model);
    return outside;
}

std::vector<const ModelItem*> ModelFilter::referenceItems(const StackSlice& slice) const
{
    std::vector<const ModelItem*> references;
    for (int k = 0; k < slice.getNumItems(); ++k)
        if (slice.getItem(k)->getModel() == reference_) references.push_back(slice.getItem(k));
    return references;
}

ModelFilter::Cut ModelFilter::cut(const std::vector<const ModelItem*>& references,
                                  const ModelItem& item)
{
    const int n = item.getNumVertices();
    Cut cut;
    cut.outside.resize(n);
    // Every vertex starts outside and each reference clears those it holds, so one containing
    // reference is enough to keep a vertex.
    cut.outside.setAll(true);
    for (const ModelItem* reference : references) {
        const Curve<int> contour(reference->getVertices(), false);
        for (int v = n - 1; v >= 0; --v)
            if (cut.outside.isSelected(v) && contour.contains(item.getVertices().vertex(v), 0, 1))
                cut.outside.select(false, v, false);
    }
    const int numOutside = cut.outside.getNumSelected();
    // All inside: whole stays false and the selection is empty.
    if (numOutside == 0) return cut;
    const Model* model = item.getModel();
    // No model or no defined primitive counts as Unknown, which needs only 1 vertex.
    const int primitive = model && model->getProperties().hasPrimitive()
                              ? model->getProperties().getPrimitive()
                              : Primitive::Unknown;
    // E.g. a 5-vertex contour with 3 outside would keep 2 < 3, so all 5 go; with 2 outside only
    // those 2 go.
    cut.whole = numOutside == n || n - numOutside < fewestVertices(primitive);
    if (cut.whole) cut.outside.setAll(true);
    return cut;
}

} // namespace voxira
