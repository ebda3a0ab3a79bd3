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
    // Sets the growth step, sizes the table and clears the count.
    void startRun(long long growthStep, const char* where);
    int newLabel();
    int rootOf(int label);
    // The smaller of the roots of a and b, made the parent of the other.
    int joinLabels(int a, int b);
    // The smallest of the three roots, made the parent of the other two.
    int mergeLabels(int a, int b, int c);
    // The label of a foreground element from its prior neighbours (0 where there is none).
    int labelOf(int up, int left);
    int labelOf(int up, int left, int back);
    // Labels the row `cur` whose prior rows `up` and `back` are read where present.
    template <bool HasUp, bool HasBack> void labelRow(T* cur, const T* up, const T* back, int cols);
    // Turns the table into component numbers and the count into the number of components.
    void resolve();
    void renumberRow(T* x, int cols) const;

    Vector<int> table_;
    int labelCount_ = 0;
    int growthStep_ = 0;
    // The where text of the limit error of the current run.
    const char* runWhere_ = "";
};

#define VOXIRA_EXTERN_COMPONENT_LABELLING(T) extern template class ComponentLabelling<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_EXTERN_COMPONENT_LABELLING)
#undef VOXIRA_EXTERN_COMPONENT_LABELLING

} // namespace voxira
