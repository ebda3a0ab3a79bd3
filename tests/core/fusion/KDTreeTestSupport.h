#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "core/fusion/KDTree.h"
#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"

namespace voxira::kdtest {

using test::Points;

const char* const setShapeWhere = "void KDTree<T>::setShape(Shape<T>&)";
const char* const buildWhere = "void KDTree<T>::build()";
const char* const sdistanceWhere = "T Vector<T>::sdistance(const Vector&) const";
const char* const emptyShape = "The shape is empty";
const char* const severalServers = "The shape is indexed on several servers";
const char* const differentSizes = "The two vectors have different sizes";

// Indexes the shape.
template <class T> void buildOn(KDTree<T>& tree, Shape<T>& shape)
{
    tree.setShape(shape);
    tree.build();
}

// n points of d coordinates, uniform in [-range, range], the same for every run of a seed.
inline Points randomPoints(int n, int d, unsigned int seed, double range = 100)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-range, range);
    Points points(n, std::vector<double>(d));
    for (auto& p : points)
        for (double& x : p)
            x = coordinate(random);
    return points;
}

// n points on the integer grid {0, 1, 2, 3}^d: many duplicates and equal distances.
inline Points gridPoints(int n, int d, unsigned int seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(0, 3);
    Points points(n, std::vector<double>(d));
    for (auto& p : points)
        for (double& x : p)
            x = coordinate(random);
    return points;
}

// The squared distances from the point to every vertex of the list, ascending, in T: the
// brute-force answer to the queries.
template <class T> std::vector<T> sortedDistances(const Vertices<T>& list, const Vector<T>& p)
{
    std::vector<T> d;
    for (int i = 0; i < list.size(); ++i)
        d.push_back(list.vertex(i).sdistance(p));
    std::sort(d.begin(), d.end());
    return d;
}

// Coordinate 0 of the vertex in each slot, -1 for an empty slot.
template <class T> std::vector<int> slotXs(const KDTree<T>& tree, const Vertices<T>& list)
{
    std::vector<int> xs;
    const Vector<int>& nodes = tree.getNodes();
    for (int s = 0; s < nodes.getSize(); ++s)
        xs.push_back(nodes[s] < 0 ? -1 : static_cast<int>(list.server()->vertex(nodes[s])[0]));
    return xs;
}

// The layout rules: every vertex of the list in exactly one slot; an inner node (axis below d)
// has a filled lower child, not-greater coordinates on its axis below its lower child and
// not-smaller ones below its upper child; leaves and empty slots carry the axis d and no
// children; a one-vertex tree is its root on axis 0.
template <class T>
::testing::AssertionResult obeysLayout(const KDTree<T>& tree, const Vertices<T>& list)
{
    const Vector<int>& nodes = tree.getNodes();
    const Vector<int>& axes = tree.getAxes();
    const int slots = nodes.getSize();
    const int d = list.dimension();
    auto filled = [&](int s) { return s < slots && nodes[s] >= 0; };
    auto at = [&](int s, int axis) { return list.server()->vertex(nodes[s])[axis]; };

    std::multiset<int> held;
    for (int s = 0; s < slots; ++s)
        if (nodes[s] >= 0) held.insert(nodes[s]);
    std::multiset<int> wanted;
    for (int i = 0; i < list.size(); ++i)
        wanted.insert(list.index(i));
    if (held != wanted) return ::testing::AssertionFailure() << "slots hold other vertices";

    if (list.size() == 1) {
        if (axes[0] != 0 || filled(1) || filled(2))
            return ::testing::AssertionFailure() << "one-vertex root";
        return ::testing::AssertionSuccess();
    }
    for (int s = 0; s < slots; ++s) {
        if (!filled(s) || axes[s] == d) {
            if (axes[s] != d) return ::testing::AssertionFailure() << "empty slot " << s << " axis";
            if (filled(2 * s + 1) || filled(2 * s + 2))
                return ::testing::AssertionFailure() << "slot " << s << " has children";
            continue;
        }
        if (!filled(2 * s + 1)) return ::testing::AssertionFailure() << "inner " << s << " lower";
        const int axis = axes[s];
        // Walk both subtrees.
        for (int side = 1; side <= 2; ++side) {
            std::vector<int> stack = {2 * s + side};
            while (!stack.empty()) {
                const int c = stack.back();
                stack.pop_back();
                if (!filled(c)) continue;
                if ((side == 1 && at(c, axis) > at(s, axis)) ||
                    (side == 2 && at(c, axis) < at(s, axis)))
                    return ::testing::AssertionFailure()
                           << "slot " << c << " on the wrong side of " << s;
                stack.push_back(2 * c + 1);
                stack.push_back(2 * c + 2);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace voxira::kdtest
