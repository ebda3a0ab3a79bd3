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
    // whose derived parts are gone already. The last item goes first, so that taking it off
    // the list moves nothing.
    while (!items_.empty()) {
        ModelItem* item = items_.back();
        items_.pop_back();
        std::erase(item->listers_, this);
        delete item;
    }
}

// An item names every list that holds it, and it is held by few: asking the item spares a
// search of a long list.
void ModelItemOwner::addItem(ModelItem* item)
{
    if (!item || item->isListedBy(this)) return;
    // A slice lists a handful of items: room for several at once spares the first doublings.
    if (items_.empty()) items_.reserve(8);
    items_.push_back(item);
    item->listers_.push_back(this);
}

// Searched from the back: lists are torn down from their ends (see the destructor and
// Stack::clear), so the item sought is mostly the last one, and erasing it moves nothing.
void ModelItemOwner::removeItem(ModelItem* item)
{
    if (!item || !item->isListedBy(this)) return;
    const auto found = std::find(items_.rbegin(), items_.rend(), item);
    items_.erase(std::next(found).base());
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
