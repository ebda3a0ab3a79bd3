#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "core/foundation/ElementTypes.h"

namespace voxira {

// K-th smallest squared distances from the nodes of a line parallel to the second axis to a
// fixed set of three-dimensional points, for sweeps that query the nodes of one line in turn.
//
// The points sit in columns along that axis: grids of 2^l by 2^l cells over the extent of the
// first and third coordinates, for a few levels l, the points of each cell sorted by their second
// coordinate. For a stretch of the line and a bound B, gather takes from the cells within
// sqrt(B) of the line, on a level whose cells are about that wide, the points within sqrt(B) of
// the stretch along the line; each node of the stretch then scans only those.
//
// Distances are computed as Vector<T>::sdistance computes them, axis by axis in the arithmetic
// of T. Every rounded square of a difference, and the rounded sum of the first and third, is a
// lower bound of the rounded distance, so no point whose distance is at most B is left out: a
// node's answer is the k-th smallest distance over all the points whenever that is at most its
// bound, whatever order the points are met in. For finite coordinates and finite nodes.
//
// A copy shares the columns, which never change, and gathers on its own: copies of one object
// may sweep different lines at once.
template <class T> class KthDistanceColumns {
public:
    // Copies count points given axis by axis (point i at coordinates[i], coordinates[count + i],
    // coordinates[2 count + i]).
    KthDistanceColumns(const T* coordinates, int count);

    // Takes the points that may lie at a squared distance of at most bound from a node (x, y, z)
    // with first <= y <= last; false, with nothing taken, when more than budget points or a
    // hundred cells would have to be looked at.
    bool gather(T x, T z, T first, T last, T bound, int budget);

    // The k-th smallest squared distance from the node (x, y, z) of the last gather, first <= y
    // <= last, when it is at most bound (at most the gather's) and at most budget gathered
    // points had to be looked at: false otherwise, leaving kth as it was. 1 <= k <= the point
    // count.
    bool kthSquaredDistance(T y, int k, T bound, int budget, T& kth);

private:
    // Cell bounds are taken in double, or in long double for long double points.
    using Wide = std::conditional_t<std::is_same_v<T, long double>, long double, double>;

    struct Level {
        // Cells along the first and third axes, and the number of cells per unit of each.
        int nx = 1;
        int nz = 1;
        Wide scaleX = 0;
        Wide scaleZ = 0;
        // The width of the wider side of a cell.
        Wide width = 0;
        // The points of cell c (c = iz nx + ix) are first[c] .. first[c + 1] - 1.
        std::vector<int> first;
        std::vector<T> x, y, z;
    };

    int cellX(const Level& level, Wide x) const;
    int cellZ(const Level& level, Wide z) const;
    // The bucket of a second coordinate, a monotone function of it.
    int bucket(Wide y) const;
    // How far a point at most bound away can lie from the node on any axis.
    static Wide reachOf(T bound);

    Wide lowX_ = 0;
    Wide lowZ_ = 0;
    std::shared_ptr<const std::vector<Level>> levels_;
    // The gathered points: the rounded squares of their differences to the line on the first
    // and third axes, and their second coordinates.
    std::vector<T> gatheredX_, gatheredY_, gatheredZ_;
    std::size_t gathered_ = 0;
    // The same in buckets of equal length along the line: bucket b holds the points
    // bucketFirst_[b] .. bucketFirst_[b + 1] - 1.
    std::vector<T> sortedX_, sortedY_, sortedZ_;
    int buckets_ = 1;
    Wide bucketLow_ = 0;
    Wide bucketScale_ = 0;
    std::vector<int> bucketFirst_, bucketNext_, bucketOf_;
    std::vector<T> distances_;
};

#define VOXIRA_EXTERN_KTH_DISTANCE_COLUMNS(T) extern template class KthDistanceColumns<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_KTH_DISTANCE_COLUMNS)
#undef VOXIRA_EXTERN_KTH_DISTANCE_COLUMNS

} // namespace voxira
