#pragma once

#include <vector>

namespace voxira {

class ModelItem;

// The item list that models and stack slices share. Every listed item names this owner as
// its model or as its slice; no item is listed twice and no null entry is listed. Destroying
// the owner deletes every item it still lists (each item also leaves its other owner's list).
class ModelItemOwner {
public:
    ModelItemOwner() = default;
    ModelItemOwner(const ModelItemOwner&) = delete;
    ModelItemOwner& operator=(const ModelItemOwner&) = delete;
    virtual ~ModelItemOwner();

    int getNumItems() const { return static_cast<int>(items_.size()); }
    // The index is not checked.
    ModelItem* getItem(int index) { return items_[index]; }
    const ModelItem* getItem(int index) const { return items_[index]; }

    // Appends the item unless it is listed already (or null).
    void addItem(ModelItem* item);
    // Takes the item off the list without deleting it; nothing when it is not listed.
    void removeItem(ModelItem* item);

    // The first item with a selected vertex; null when none.
    ModelItem* getFirstSelectedItem() const;
    // The first item other than the argument, of the same model, whose display overrides
    // equal the argument's; null when none.
    ModelItem* findTwinItem(const ModelItem* item) const;
    // The items listed both here and by other, each once, in ascending address order.
    std::vector<ModelItem*> getCommonItems(const ModelItemOwner& other) const;

private:
    std::vector<ModelItem*> items_;
};

} // namespace voxira
