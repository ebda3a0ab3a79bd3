#include "core/stack/ModelItemOwner.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "core/stack/ModelItem.h"

namespace voxira {

ModelItemOwner::~ModelItemOwner()
{
    // Each item leaves this list before it dies, so the loop cannot meet it again even when
    // it no longer names this owner; and its destructor never calls back into this owner,
    // whose derived parts are gone already.
    while (!items_.empty()) {
        ModelItem* item = items_.front();
        removeItem(item);
        delete item;
    }
}

void ModelItemOwner::addItem(ModelItem* item)
{
    if (!item || std::find(items_.begin(), items_.end(), item) != items_.end()) return;
    items_.push_back(item);
    item->listers_.push_back(this);
}

void ModelItemOwner::removeItem(ModelItem* item)
{
    const auto at = std::find(items_.begin(), items_.end(), item);
    if (at == items_.end()) return;
    items_.erase(at);
    std::erase(item->listers_, this);
}

ModelItem* ModelItemOwner::getFirstSelectedItem() const
{
    for (ModelItem* item : items_)
        if (!item->getSelection().isEmpty()) return item;
    return nullptr;
}

ModelItem* ModelItemOwner::findTwinItem(const ModelItem* item) const
{
    if (!item) return nullptr;
    for (ModelItem* other : items_)
        if (other != item && other->getModel() == item->getModel() &&
            other->getProperties() == item->getProperties())
            return other;
    return nullptr;
}

std::vector<ModelItem*> ModelItemOwner::getCommonItems(const ModelItemOwner& other) const
{
    std::vector<ModelItem*> a(items_);
    std::vector<ModelItem*> b(other.items_);
    const std::less<ModelItem*> byAddress;
    std::sort(a.begin(), a.end(), byAddress);
    std::sort(b.begin(), b.end(), byAddress);
    std::vector<ModelItem*> common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common),
                          byAddress);
    return common;
}

} // namespace voxira
