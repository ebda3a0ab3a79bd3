/*
 * Builds a k-d tree over a shape's vertices in an implicit binary layout, where slot s has
 * children 2s+1 and 2s+2, and answers nearest and k-nearest queries by recursive descent. The
 * constructor copies the coordinates row by row, then buildNode splits each range at its median
 * along the widest axis, writing a server index into nodes_ and the split axis into axes_. Queries
 * read vertices back from the server, visit the near child, then the far one if its plane may hold
 * a closer vertex, and test the node itself last, so visit order decides among equal distances.
 */
#pragma once

// The k-d tree as it was first written, kept as the reference for the faster one: one vertex
// per slot of the implicit layout, queries reading each vertex from the server, and the
// recursive walks whose order settles ties.

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <type_traits>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/Shape.h"
#include "core/geometry/VertexIterator.h"
#include "core/geometry/VertexServer.h"

namespace voxira::kdtest {

template <class T> class ReferenceKDTree {
public:
    // Indexes the shape's vertices on the given server (the one its iterator's indices name).
    ReferenceKDTree(Shape<T>& shape, VertexServer<T>* server) : server_(server)
    {
        const int n = shape.size();
        const int d = d_ = server->dimension();
        std::vector<int> serverIndices;
        // At most shape.size() vertices are taken; a vertex shorter than the server's dimension is
        // padded with zeros so every row holds exactly d values.
        for (VertexIterator<T> v(shape); *v && static_cast<int>(serverIndices.size()) < n; v++) {
            serverIndices.push_back(v.serverIndex());
            const Vector<T>& p = **v;
            for (int j = 0; j < d; ++j)
                coordinates_.push_back(j < p.getSize() ? p[j] : T(0));
        }
        // index_ turns a row number, which is what order_ permutes, back into the server index
        // stored in the slots.
        index_ = serverIndices;
        const int count = static_cast<int>(serverIndices.size());
        // Enough slots for the median splits: 2^bit_width(count+1) − 1, so 2 rows give 3 slots, 3
        // rows give bit_width(4) = 3 and 7 slots, 7 rows give 15.
        const long long slots =
            (1LL << std::bit_width(static_cast<unsigned long long>(count) + 1)) - 1;
        // -1 marks an empty slot and axis d a leaf or empty slot; buildNode only overwrites the
        // axes of slots that split.
        nodes_.assign(static_cast<std::size_t>(slots), -1);
        axes_.assign(static_cast<std::size_t>(slots), d);
        order_.resize(static_cast<std::size_t>(count));
        std::iota(order_.begin(), order_.end(), 0);
        low_.resize(static_cast<std::size_t>(d));
        high_.resize(static_cast<std::size_t>(d));
        buildNode(0, 0, count - 1);
    }

    const std::vector<int>& nodes() const { return nodes_; }
    const std::vector<int>& axes() const { return axes_; }

    // The server index of the nearest vertex.
    int nearest(const Vector<T>& point) const
    {
        int bestNode = 0;
        // The root is the first best, so slot 0 must be filled; if its distance is NaN no later
        // strict comparison succeeds and the root is the answer.
        T bestDistance = squaredDistance(slotVertex(0), point);
        searchNearest(bestNode, bestDistance, 0, point);
        return nodes_[static_cast<std::size_t>(bestNode)];
    }

    // The server indices of the k nearest vertices, nearest first.
    std::vector<int> kNearest(const Vector<T>& point, int k) const
    {
        // Unfilled places keep -1 and the largest T, so a k above the vertex count leaves trailing
        // -1 entries.
        std::vector<int> indices(static_cast<std::size_t>(k), -1);
        std::vector<T> distances(static_cast<std::size_t>(k), std::numeric_limits<T>::max());
        searchNearestK(indices, distances, 0, point, k);
        return indices;
    }

private:
    using Extent = std::conditional_t<std::is_integral_v<T>, long long, T>;

    // Sums over a's size, reading b at the same index; each step is cast back to T, so the sum
    // follows T's own rounding or wrapping.
    static T squaredDistance(const Vector<T>& a, const Vector<T>& b)
    {
        T s = 0;
        for (int i = 0, n = a.getSize(); i < n; ++i) {
            const T d = static_cast<T>(b[i] - a[i]);
            s = static_cast<T>(s + d * d);
        }
        return s;
    }

    // Places rows order[first..last] under slot, with first ≤ last; the lower half recurses while
    // the upper half continues the loop in place of a tail call.
    void buildNode(int slot, int first, int last)
    {
        const int d = d_;
        std::vector<int>& order = order_;
        const T* coordinates = coordinates_.data();
        auto row = [coordinates, d](int r) {
            return coordinates + static_cast<std::ptrdiff_t>(r) * d;
        };
        for (;;) {
            std::copy(row(order[first]), row(order[first]) + d, low_.begin());
            std::copy(row(order[first]), row(order[first]) + d, high_.begin());
            for (int r = first + 1; r <= last; ++r) {
                const T* p = row(order[r]);
                for (int j = 0; j < d; ++j) {
                    if (p[j] < low_[j]) low_[j] = p[j];
                    if (p[j] > high_[j]) high_[j] = p[j];
                }
            }
            // Strict > keeps the lowest axis on ties, so a range of identical points splits on
            // axis 0, which also gives a one-vertex tree axis 0 at its root.
            int axis = 0;
            Extent widest = static_cast<Extent>(high_[0]) - low_[0];
            for (int j = 1; j < d; ++j) {
                const Extent e = static_cast<Extent>(high_[j]) - low_[j];
                if (e > widest) {
                    widest = e;
                    axis = j;
                }
            }
            // The upper median: rows 0..4 give median 2 with two rows on each side; two rows give
            // first+1, leaving one below and none above.
            const int median = first + (last - first + 1) / 2;
            const T* base = coordinates + axis;
            std::nth_element(order.begin() + first, order.begin() + median,
                             order.begin() + last + 1, [base, d](int a, int b) {
                                 return base[static_cast<std::ptrdiff_t>(a) * d] <
                                        base[static_cast<std::ptrdiff_t>(b) * d];
                             });
            nodes_[slot] = index_[order[median]];
            axes_[slot] = axis;
            const int lower = 2 * slot + 1;
            // A single lower row becomes a leaf directly and keeps axis d; two or more rows
            // recurse.
            if (median - first >= 2)
                buildNode(lower, first, median - 1);
            else if (median - first == 1)
                nodes_[lower] = index_[order[first]];
            const int upper = lower + 1;
            if (last == median) return;
            if (last - median == 1) {
                nodes_[upper] = index_[order[last]];
                return;
            }
            slot = upper;
            first = median + 1;
        }
    }

    const Vector<T>& slotVertex(int slot) const { return server_->vertex(nodes_[slot]); }
    bool isFilled(int slot) const
    {
        // Slots past the array count as empty, so the children of the deepest slots can be probed
        // safely.
        return slot < static_cast<int>(nodes_.size()) && nodes_[slot] >= 0;
    }

    template <class Search, class Admits>
    void searchChildren(int node, const Vector<T>& v, const Vector<T>& point, Search search,
                        Admits admits) const
    {
        const int axis = axes_[node];
        const int lower = 2 * node + 1;
        const int upper = lower + 1;
        // Axis d marks a leaf; an inner node always has a filled lower child.
        if (axis >= d_ || !isFilled(lower)) return;
        const T delta = static_cast<T>(point[axis] - v[axis]);
        // The squared distance to the splitting plane bounds from below the distance to every
        // vertex on the far side.
        const T plane = static_cast<T>(delta * delta);
        // A delta of 0 or NaN sends the search to the upper side first and to the lower side only
        // if admitted.
        if (delta < 0) {
            search(lower);
            if (isFilled(upper) && admits(plane)) search(upper);
        } else {
            if (isFilled(upper)) search(upper);
            if (admits(plane)) search(lower);
        }
    }

    void searchNearest(int& bestNode, T& bestDistance, int node, const Vector<T>& point) const
    {
        const Vector<T>& v = slotVertex(node);
        searchChildren(
            node, v, point, [&](int child) { searchNearest(bestNode, bestDistance, child, point); },
            [&](T plane) { return plane < bestDistance; });
        // Strict < after the subtrees means an earlier-found vertex keeps a tie, and a descendant
        // beats its ancestor at equal distance.
        const T distance = squaredDistance(v, point);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestNode = node;
        }
    }

    void searchNearestK(std::vector<int>& indices, std::vector<T>& distances, int node,
                        const Vector<T>& point, int k) const
    {
        // Any distance is admitted while the list has a free place; once full, only one strictly
        // below the current k-th.
        auto admits = [&](T distance) { return indices[k - 1] < 0 || distance < distances[k - 1]; };
        const Vector<T>& v = slotVertex(node);
        searchChildren(
            node, v, point, [&](int child) { searchNearestK(indices, distances, child, point, k); },
            admits);
        const T distance = squaredDistance(v, point);
        if (!admits(distance)) return;
        int place = k - 1;
        // Shifts entries that are empty or strictly farther, so equal distances stay ahead: with k
        // = 3 and distances [1, 4, max], inserting 4 lands at place 2 and inserting 2 lands at
        // place 1.
        while (place > 0 && (indices[place - 1] < 0 || distances[place - 1] > distance)) {
            indices[place] = indices[place - 1];
            distances[place] = distances[place - 1];
            --place;
        }
        indices[place] = nodes_[node];
        distances[place] = distance;
    }

    VertexServer<T>* server_;
    int d_ = 0;
    // Row-major, count × d values.
    std::vector<T> coordinates_;
    std::vector<int> index_;
    std::vector<int> order_;
    // Scratch bounding box shared by every buildNode call; each call finishes with it before it
    // recurses.
    std::vector<T> low_;
    std::vector<T> high_;
    std::vector<int> nodes_;
    std::vector<int> axes_;
};

} // namespace voxira::kdtest
