#pragma once

#include <memory>
#include <vector>

#include "core/fusion/DensityEstimator.h"
#include "core/fusion/KDTree.h"

namespace voxira {

// The k-th neighbour estimate of a Poisson point process pooled over the N listed shapes: at
// every node of the box (node i of n at min + i extent / (n - 1), faces included) the value
// (k N - 1) (3 / 4 pi) / sum over the shapes of r^3, r the distance from the node to the k-th
// nearest vertex of the shape. One k-d tree per listed shape, built when it is added.
template <class T> class PoissonDensityEstimator : public DensityEstimator<T> {
public:
    PoissonDensityEstimator() = default;
    ~PoissonDensityEstimator() override;

    // Builds the shape's tree, then lists the shape; a shape the tree refuses is not listed
    // (the tree's UsageError). A listed shape is not added again.
    void addShape(Shape<T>* shape) override;
    // Takes the shape out and deletes its tree.
    void removeShape(Shape<T>* shape) override;

    void setK(int k) { k_ = k; }
    int getK() const { return k_; }
    int getTreeCount() const { return static_cast<int>(trees_.size()); }

    // Fills the density node by node, reports "Poisson density estimation", one step per
    // plane and the empty text, writes the average distance to the k-th neighbour to the
    // standard output and applies the masks. UsageError before anything is written: the
    // base's refusals, and "Invalid neighbour rank" unless 1 <= k <= every shape's vertex
    // count.
    void estimate(VoxelMatrix<T>& density, const BoundingBox<T>& box) override;

    // The estimate at one point and at every vertex of a point set (in the order of its index
    // list): (k N - 1) (3 / 4 pi) / sum over the trees of r^3. A vertex of the point set that is
    // also a vertex of a shape is its own first neighbour there. UsageError before any query:
    // "The estimator has no shape", and "Invalid neighbour rank" unless 1 <= k <= every
    // shape's vertex count; the SizeError of the squared distance for a point of another size.
    T density(const Vector<T>& point) const;
    Vector<T> densities(const Vertices<T>& points) const;

    // The k-th smallest squared distance from the point to the shape's vertices, by scanning
    // them all. UsageError "Invalid neighbour rank" unless 1 <= k <= the vertex count.
    T kthSquaredDistance(const Shape<T>& shape, const Vector<T>& point) const;

private:
    // The refusals of the density queries.
    void checkQuery(const char* where) const;
    // UsageError "Invalid neighbour rank" unless 1 <= k <= every shape's vertex count.
    void checkRank(const char* where) const;
    // (k N - 1) 0.75 / pi, k N - 1 in integers.
    T numerator() const;
    // The sum over the trees of the cubed distance from the point to its k-th nearest vertex.
    T cubedDistanceSum(const Vector<T>& point) const;

    std::vector<std::unique_ptr<KDTree<T>>> trees_;
    int k_ = 1;
};

#define VOXIRA_EXTERN_POISSON_DENSITY_ESTIMATOR(T) extern template class PoissonDensityEstimator<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_POISSON_DENSITY_ESTIMATOR)
#undef VOXIRA_EXTERN_POISSON_DENSITY_ESTIMATOR

} // namespace voxira
