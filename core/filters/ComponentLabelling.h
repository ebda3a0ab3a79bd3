#pragma once

#include "core/foundation/Vector.h"
#include "core/imaging/PixelMatrixProcessing.h"
#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

// Labels the connected components of the non-zero elements in place: 4-connectivity in a
// pixel matrix, 6-connectivity in a voxel matrix. The background stays 0 and the components
// are numbered 1 to n in the order in which the scan first reaches them. The scan stores
// provisional labels in the matrix and records their equivalences in a table in which every
// parent is smaller than its child, so one ascending pass resolves them.
// A run that would make more provisional labels than the element type holds exactly throws
// RangeError; the matrix then holds provisional labels, as after a cancelled 3-D run.
// A large matrix with fewer elements than that limit is labelled in slabs of planes (bands of
// rows) at once, each with labels of its own, whose touching components are joined across
// the faces afterwards; the numbering is the same. Such a run polls the cancel flag at the
// start of each slab and counts its progress in planes as the slabs finish them.
template <class T>
class ComponentLabelling : public PixelMatrixProcessing<T>, public VoxelMatrixProcessing<T> {
public:
    ComponentLabelling() = default;
    ~ComponentLabelling() override;

    void apply(PixelMatrix<T>& matrix) override;
    // Polls the cancel flag after each plane; a cancelled run returns at once, leaving
    // provisional labels and no finished notification.
    void apply(VoxelMatrix<T>& volume) override;

    // The number of components of the last completed run (of provisional labels after a
    // cancelled or refused one).
    int getNumLabels() const { return labelCount_; }

private:
    int labelCount_ = 0;
};

#define VOXIRA_EXTERN_COMPONENT_LABELLING(T) extern template class ComponentLabelling<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_EXTERN_COMPONENT_LABELLING)
#undef VOXIRA_EXTERN_COMPONENT_LABELLING

} // namespace voxira
