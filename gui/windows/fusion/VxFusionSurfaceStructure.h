#pragma once

#include <QMetaType>

#include <string>

#include "core/foundation/ElementTypes.h"

namespace voxira {

// One structure that every stack of a fusion has reconstructed: the name of its closed-contour
// models, whether its surfaces are registration references, the resampled surface's number of
// curves (width) and vertices per curve (height), and the error these give. A negative error
// is not computed; while a search for values is pending, width and height are -1 and the
// error is the one asked for. A plain value; nothing is range-checked here.
template <class T> class VxFusionSurfaceStructure {
public:
    VxFusionSurfaceStructure();

    void setName(const std::string& name);
    const std::string& getName() const;
    void setReferenceFlag(bool flag);
    bool getReferenceFlag() const;
    void setWidth(int width);
    int getWidth() const;
    void setHeight(int height);
    int getHeight() const;
    void setError(T error);
    T getError() const;

private:
    std::string name_;
    bool referenceFlag_ = false;
    int width_ = -1;
    int height_ = -1;
    T error_ = -1;
};

#define VOXIRA_EXTERN_FUSION_SURFACE_STRUCTURE(T) extern template class VxFusionSurfaceStructure<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_FUSION_SURFACE_STRUCTURE)
#undef VOXIRA_EXTERN_FUSION_SURFACE_STRUCTURE

// Registers the pointer type that table items carry under its item-data name
// "VxFusionSurfaceStructure<REAL>*"; returns its id. Called before the first use.
int registerFusionSurfaceStructurePointer();

} // namespace voxira

Q_DECLARE_METATYPE(voxira::VxFusionSurfaceStructure<float>*)
