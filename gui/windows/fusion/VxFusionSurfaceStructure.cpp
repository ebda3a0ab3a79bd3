/*
 * Defines the plain accessors of VxFusionSurfaceStructure, which store and return each field
 * unchanged, and builds the template's instantiations in this one translation unit to match the
 * extern declarations in the header.
 */
#include "gui/windows/fusion/VxFusionSurfaceStructure.h"

namespace voxira {

template <class T> VxFusionSurfaceStructure<T>::VxFusionSurfaceStructure() = default;

template <class T> void VxFusionSurfaceStructure<T>::setName(const std::string& name)
{
    name_ = name;
}

template <class T> const std::string& VxFusionSurfaceStructure<T>::getName() const
{
    return name_;
}

template <class T> void VxFusionSurfaceStructure<T>::setReferenceFlag(bool flag)
{
    referenceFlag_ = flag;
}

template <class T> bool VxFusionSurfaceStructure<T>::getReferenceFlag() const
{
    return referenceFlag_;
}

template <class T> void VxFusionSurfaceStructure<T>::setWidth(int width)
{
    width_ = width;
}

template <class T> int VxFusionSurfaceStructure<T>::getWidth() const
{
    return width_;
}

template <class T> void VxFusionSurfaceStructure<T>::setHeight(int height)
{
    height_ = height;
}

template <class T> int VxFusionSurfaceStructure<T>::getHeight() const
{
    return height_;
}

template <class T> void VxFusionSurfaceStructure<T>::setError(T error)
{
    error_ = error;
}

template <class T> T VxFusionSurfaceStructure<T>::getError() const
{
    return error_;
}

// The function-local static makes the registration run only on the first call; every later call
// returns the same id.
int registerFusionSurfaceStructurePointer()
{
    static const int id =
        qRegisterMetaType<VxFusionSurfaceStructure<float>*>("VxFusionSurfaceStructure<REAL>*");
    return id;
}

// Explicitly instantiates the template for each type the macro expands, so the extern template
// declarations seen by other files resolve to these definitions.
#define VOXIRA_INSTANTIATE_FUSION_SURFACE_STRUCTURE(T) template class VxFusionSurfaceStructure<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_FUSION_SURFACE_STRUCTURE)
#undef VOXIRA_INSTANTIATE_FUSION_SURFACE_STRUCTURE

} // namespace voxira
