#pragma once

#include <QString>

#include <vector>

#include "core/foundation/ElementTypes.h"
#include "gui/windows/fusion/VxFusionStrategy.h"
#include "gui/windows/fusion/VxFusionSurfaceStructure.h"

namespace voxira {

class VxStack;

// One fusion run: its name, the stacks taking part (not owned, in the order of the run's
// shape sets), copies of the surface structures and the strategy. A plain value; a copy
// shares the stacks and copies everything else.
template <class T> class VxFusionConfig {
public:
    VxFusionConfig();

    QString& getName();
    const QString& getName() const;
    std::vector<VxStack*>& getStacks();
    const std::vector<VxStack*>& getStacks() const;
    std::vector<VxFusionSurfaceStructure<T>>& getStructures();
    const std::vector<VxFusionSurfaceStructure<T>>& getStructures() const;
    VxFusionStrategy& getStrategy();
    const VxFusionStrategy& getStrategy() const;

    void setName(const QString& name);
    void setStacks(const std::vector<VxStack*>& stacks);
    void setStructures(const std::vector<VxFusionSurfaceStructure<T>>& structures);
    void setStrategy(const VxFusionStrategy& strategy);

private:
    QString name_;
    std::vector<VxStack*> stacks_;
    std::vector<VxFusionSurfaceStructure<T>> structures_;
    VxFusionStrategy strategy_;
};

#define VOXIRA_EXTERN_FUSION_CONFIG(T) extern template class VxFusionConfig<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_FUSION_CONFIG)
#undef VOXIRA_EXTERN_FUSION_CONFIG

} // namespace voxira
