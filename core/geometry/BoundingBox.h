#pragma once

#include "core/foundation/Vector.h"
#include "core/geometry/GeometryTypes.h"

namespace voxira {

template <class T> class Shape;
template <class T> class Vertices;

// An axis-aligned box of any dimension, given by a min and a max corner that the box owns.
// The dimension is the size of the min corner. A box with both corners empty is unset; a box
// is valid when it has at least one axis and both corners have the same size. Nothing keeps
// min <= max per axis: lower, upper and the extents give the same results either way, and
// normalize() puts the corners in order.
//
// A max corner with fewer coordinates than the min corner, an axis outside the box and a
// point with fewer coordinates than the box are refused with SizeError or UsageError.
template <class T> class BoundingBox {
public:
    BoundingBox() = default;
    // Copies of the two corners, neither sizes nor order checked.
    BoundingBox(const Vector<T>& min, const Vector<T>& max);

    Vector<T>& min() { return min_; }
    const Vector<T>& min() const { return min_; }
    Vector<T>& max() { return max_; }
    const Vector<T>& max() const { return max_; }
    void setMin(const Vector<T>& v) { min_ = v; }
    void setMax(const Vector<T>& v) { max_ = v; }

    bool isValid() const { return min_.getSize() > 0 && min_.getSize() == max_.getSize(); }
    int dimension() const { return min_.getSize(); }
    // The smaller and the larger of the two corner coordinates on the axis.
    T lower(int axis) const;
    T upper(int axis) const;
    // |max[axis] - min[axis]|.
    T extent(int axis) const;
    // One extent per axis; empty for an unset box.
    Vector<T> extents() const;
    // (min + max) / 2 per axis, an integer division truncating toward zero for int.
    Vector<T> center() const;
    // The distance between the corners; 0 for an unset box, TypeError for int.
    T diagonal() const;
    // Bounds included; a box of dimension 0 contains everything, an axis with min > max
    // nothing. Coordinates beyond the dimension are not read.
    bool contains(const Vector<T>& v) const;
    // At least one vertex of s lies in the box.
    bool containsAny(const Shape<T>& s) const;
    // The 2^n corners on a server of their own: coordinate i of vertex j is min[i] when bit i
    // of j is set, else max[i], so vertex 0 is the max corner. At most 30 axes.
    Vertices<T> corners() const;
    // The smallest box holding both; an unset box contributes nothing. The result has this
    // box's dimension, and other must have at least as many axes.
    BoundingBox unite(const BoundingBox& other) const;

    // Swaps the corner coordinates on every axis where min > max.
    void normalize();
    // min -= margin, then max += margin; a negative margin shrinks the box.
    void enlarge(const Vector<T>& margin);
    void enlarge(const T margin);
    // Grows each axis on both sides to a whole number of cells of size step and returns those
    // numbers (empty for an unset box). The step must be positive and the cell counts must
    // fit in an int, else ValueError and the box is unchanged.
    Vector<int> gridSize(const T step);

private:
    // Refuses a max corner with fewer coordinates than the min corner.
    void requireCorners(const char* where) const;
    void requireAxis(int axis, const char* where) const;

    Vector<T> min_;
    Vector<T> max_;
};

#define VOXIRA_EXTERN_BOUNDING_BOX(T) extern template class BoundingBox<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_BOUNDING_BOX)
#undef VOXIRA_EXTERN_BOUNDING_BOX

} // namespace voxira
