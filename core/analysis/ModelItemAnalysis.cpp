/*
 * Stores the analysed item, resetting the analysis only when the item actually changes.
 */
#include "core/analysis/ModelItemAnalysis.h"

namespace voxira {

ModelItemAnalysis::~ModelItemAnalysis() = default;

void ModelItemAnalysis::setModelItem(ModelItem* item)
{
    if (item == item_) return;
    item_ = item;
    reset();
}

} // namespace voxira
