#pragma once

namespace voxira {

class ModelItem;

// The base of the analyses of one model item: it holds the item (not owned) and resets the
// analysis whenever a different item is set.
class ModelItemAnalysis {
public:
    ModelItemAnalysis() = default;
    ModelItemAnalysis(const ModelItemAnalysis&) = delete;
    ModelItemAnalysis& operator=(const ModelItemAnalysis&) = delete;
    virtual ~ModelItemAnalysis();

    // Returns the analysis to its reset state.
    virtual void reset() = 0;
    // Measures the item set.
    virtual void compute() = 0;

    // Stores the item and resets, unless it is the item set already.
    void setModelItem(ModelItem* item);
    ModelItem* getModelItem() const { return item_; }

private:
    ModelItem* item_ = nullptr;
};

} // namespace voxira
