/*
 * Defines the fusion configuration's accessors and setters and instantiates the template once for
 * each float type. Getters hand out references to the stored members, so a caller can edit the
 * name, stacks, structures or strategy in place. Setters replace a member with a copy of the
 * argument.
 */
#include "gui/windows/fusion/VxFusionConfig.h"

namespace voxira {

template <class T> VxFusionConfig<T>::VxFusionConfig() = default;

template <class T> QString& VxFusionConfig<T>::getName()
{
    return name_;
}

template <class T> const QString& VxFusionConfig<T>::getName() const
{
    return name_;
}

template <class T> std::vector<VxStack*>& VxFusionConfig<T>::getStacks()
{
    return stacks_;
}

template <class T> const std::vector<VxStack*>& VxFusionConfig<T>::getStacks() const
{
    return stacks_;
}

template <class T> std::vector<VxFusionSurfaceStructure<T>>& VxFusionConfig<T>::getStructures()
{
    return structures_;
}

template <class T>
const std::vector<VxFusionSurfaceStructure<T>>& VxFusionConfig<T>::getStructures() const
{
    return structures_;
}

template <class T> VxFusionStrategy& VxFusionConfig<T>::getStrategy()
{
    return strategy_;
}

template <class T> const VxFusionStrategy& VxFusionConfig<T>::getStrategy() const
{
    return strategy_;
}

template <class T> void VxFusionConfig<T>::setName(const QString& name)
{
    name_ = name;
}

// Only the pointers are copied, so the stacks stay shared with the caller's vector and are not
// owned here.
template <class T> void VxFusionConfig<T>::setStacks(const std::vector<VxStack*>& stacks)
{
    stacks_ = stacks;
}

template <class T>
void VxFusionConfig<T>::setStructures(const std::vector<VxFusionSurfaceStructure<T>>& structures)
{
    structures_ = structures;
}

template <class T> void VxFusionConfig<T>::setStrategy(const VxFusionStrategy& strategy)
{
    strategy_ = strategy;
}

// These explicit instantiations match the extern declarations in the header, so other units link
// to these definitions instead of instantiating their own.
#define VOXIRA_INSTANTIATE_FUSION_CONFIG(T) template class VxFusionConfig<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_FUSION_CONFIG)
#undef VOXIRA_INSTANTIATE_FUSION_CONFIG

} // namespace voxira
