#pragma once

#include <memory>

#include "core/analysis/ModelItemAnalysis.h"
#include "core/foundation/Vector.h"
#include "core/geometry/Vertices.h"

namespace voxira {

// The measures of one model item in its slice's calibrated units: the pixel vertices scaled
// by the pixel width and height (no alignment), their centre of gravity completed by the
// slice's depth, and the length and signed area of the contour. Polygons are measured
// closed (area positive counter-clockwise with y up), polylines open with area 0, point
// sets have length and area 0.
class ModelItemGeometry : public ModelItemAnalysis {
public:
    ModelItemGeometry();
    ~ModelItemGeometry() override;

    // No shape; centre (0, 0); length and area 0.
    void reset() override;
    // Replaces the shape and the measures. UsageError without an item, or for an item
    // without slice or model; the SizeError of the centre of gravity for an item without
    // vertices.
    void compute() override;

    int getNumVertices() const { return shape_ ? shape_->size() : 0; }
    // A curve for polygons and polylines, a point set for point sets; null before compute.
    const Vertices<double>* getShape() const { return shape_.get(); }
    const Vector<double>& getCog() const { return cog_; }
    double getLength() const { return length_; }
    double getArea() const { return area_; }

private:
    std::unique_ptr<Vertices<double>> shape_;
    Vector<double> cog_;
    double length_ = 0;
    double area_ = 0;
};

} // namespace voxira
