#pragma once

#include "core/foundation/Vector.h"
#include "core/linalg/SquareMatrix.h"

namespace voxira {

class Model;

// The measures of a whole model in the aligned 3-D frame of its stack: vertex and item
// counts, centre of gravity, principal deviations and axes, the lateral area of the
// triangulated contour stack and, for closed contours, the volume summed over slabs between
// the contour slices. Lengths are in the stack's unit.
class ModelGeometry {
public:
    ModelGeometry();
    ~ModelGeometry();
    ModelGeometry(const ModelGeometry&) = delete;
    ModelGeometry& operator=(const ModelGeometry&) = delete;

    // Stores the model (not owned) and resets, unless it is the model set already.
    void setModel(const Model* model);
    const Model* getModel() const { return model_; }
    // Counts 0, centre (0, 0, 0), area and volume 0; the principal-axis results stay.
    void reset();
    // Resets, then measures. A model without vertices keeps the reset values. The area is -1
    // when two consecutive contours lie at the same depth. UsageError without a model, or
    // when its first item lies on no slice of a stack.
    void compute();

    int getNumVertices() const { return numVertices_; }
    int getNumItems() const { return numItems_; }
    const Vector<double>& getCog() const { return cog_; }
    double getArea() const { return area_; }
    double getVolume() const { return volume_; }
    // The radius of the sphere of the same volume.
    double getEquivalentRadius() const;
    // Square roots of the covariance eigenvalues, largest first.
    const Vector<double>& getPrincipalDeviations() const { return deviations_; }
    // The unit eigenvectors as columns, in the order of the deviations.
    const SquareMatrix<double>& getPrincipalAxes() const { return axes_; }
    // Per principal axis, the coordinate axis (0 x, 1 y, 2 z) of its largest component.
    const Vector<int>& getAxisCoordinates() const { return axisCoordinates_; }

private:
    const Model* model_ = nullptr;
    int numVertices_ = 0;
    int numItems_ = 0;
    Vector<double> cog_;
    double area_ = 0;
    double volume_ = 0;
    Vector<double> deviations_;
    SquareMatrix<double> axes_;
    Vector<int> axisCoordinates_;
};

} // namespace voxira
