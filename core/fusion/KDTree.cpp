#include "core/fusion/KDTree.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <type_traits>

#include "core/foundation/Exception.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/VertexIterator.h"
#include "core/geometry/VertexStack.h"
#include "core/linalg/Matrix.h"

namespace voxira {

namespace {

const char* const setShapeWhere = "void KDTree<T>::setShape(Shape<T>&)";
const char* const buildWhere = "void KDTree<T>::build()";
const char* const nearestWhere =
    "const Vector<T>* KDTree<T>::nearestVertex(const Vector<T>&) const";
const char* const kNearestWhere =
    "void KDTree<T>::kNearestNeighbors(const Vector<T>&,Vertices<T>&,int) const";
// A point of the wrong size fails as the squared distance to it would.
const char* const sdistanceWhere = "T Vector<T>::sdistance(const Vector&) const";

const char* const emptyShape = "The shape is empty";
const char* const severalServers = "The shape is indexed on several servers";
const char* const noCoordinates = "The shape has no coordinates";
const char* const noShape = "No shape was set";
const char* const tooMany = "The shape has too many vertices";
const char* const notBuilt = "The tree is not built";
const char* const badK = "The number of neighbors must be between 1 and the number of vertices";
const char* const differentSizes = "The two vectors have different sizes";

// The server whose indices the shape's vertex iterator yields: the shape's own, or for a
// layered shape the one server that all its layers with vertices share (the stack's own may
// differ when its layers came from another shape).
template <class T> VertexServer<T>* indexedServer(Shape<T>& shape, const char* where)
{
    if (shape.size() == 0) throwError<UsageError>(where, emptyShape);
    VertexServer<T>* server = shape.server();
    auto* stack = shape.isLayered() ? dynamic_cast<VertexStack<T>*>(&shape) : nullptr;
    if (stack) {
        server = nullptr;
        for (int i = 0; i < stack->height(); ++i) {
            const Vertices<T>& layer = stack->layer(i);
            if (layer.size() == 0) continue;
            if (!server)
                server = layer.server();
            else if (layer.server() != server)
                throwError<UsageError>(where, severalServers);
        }
    }
    // Without coordinates no split axis exists and every vertex would be a leaf.
    if (!server || server->dimension() < 1) throwError<UsageError>(where, noCoordinates);
    return server;
}

// The squared Euclidean distance in the arithmetic of T, as Vector<T>::sdistance computes it.
template <class T> T squaredDistance(const Vector<T>& a, const Vector<T>& b)
{
    const T* x = a.getData();
    const T* y = b.getData();
    T s = 0;
    for (int i = 0, n = a.getSize(); i < n; ++i) {
        const T d = static_cast<T>(y[i] - x[i]);
        s = static_cast<T>(s + d * d);
    }
    return s;
}

// Extents of int coordinates are taken in 64 bits, so that a wide range does not wrap.
template <class T> using Extent = std::conditional_t<std::is_integral_v<T>, long long, T>;

} // namespace

template <class T> KDTree<T>::KDTree() = default;

template <class T> KDTree<T>::~KDTree() = default;

template <class T> void KDTree<T>::setShape(Shape<T>& shape)
{
    indexedServer(shape, setShapeWhere);
    shape_ = &shape;
}

template <class T> void KDTree<T>::build()
{
    if (!shape_) throwError<UsageError>(buildWhere, noShape);
    // The shape may have changed since setShape.
    VertexServer<T>* server = indexedServer(*shape_, buildWhere);
    const int n = shape_->size();
    BuildTables tables;
    const int d = tables.d = server->dimension();

    // One walk gathers the server indices and the coordinates; the partitioning then runs over
    // contiguous storage.
    std::vector<int> serverIndices;
    serverIndices.reserve(static_cast<std::size_t>(n));
    tables.coordinates.reserve(static_cast<std::size_t>(n) * d);
    for (VertexIterator<T> v(*shape_); *v && static_cast<int>(serverIndices.size()) < n; v++) {
        serverIndices.push_back(v.serverIndex());
        const Vector<T>& p = **v;
        for (int j = 0; j < d; ++j)
            tables.coordinates.push_back(j < p.getSize() ? p[j] : T(0));
    }
    const int count = static_cast<int>(serverIndices.size());
    if (count == 0) throwError<UsageError>(buildWhere, emptyShape);
    // 2^b - 1 slots, b the bit length of n + 1.
    const long long slots = (1LL << std::bit_width(static_cast<unsigned long long>(count) + 1)) - 1;
    if (slots > std::numeric_limits<int>::max()) throwError<SizeError>(buildWhere, tooMany);

    index_.setServer(server);
    index_.resize(count, true);
    for (int i = 0; i < count; ++i)
        index_.setIndex(i, serverIndices[i]);

    nodes_.setSize(static_cast<int>(slots));
    nodes_.fill(-1);
    axes_.setSize(static_cast<int>(slots));
    axes_.fill(d);

    tables.order.resize(static_cast<std::size_t>(count));
    std::iota(tables.order.begin(), tables.order.end(), 0);
    tables.low.resize(static_cast<std::size_t>(d));
    tables.high.resize(static_cast<std::size_t>(d));
    buildNode(0, 0, count - 1, tables);
}

template <class T> void KDTree<T>::buildNode(int slot, int first, int last, BuildTables& tables)
{
    const int d = tables.d;
    std::vector<int>& order = tables.order;
    const T* coordinates = tables.coordinates.data();
    auto row = [coordinates, d](int r) { return coordinates + static_cast<std::ptrdiff_t>(r) * d; };

    // The upper side continues in this loop, so the recursion follows only lower sides.
    for (;;) {
        // The first coordinate of largest extent over the range.
        std::copy(row(order[first]), row(order[first]) + d, tables.low.begin());
        std::copy(row(order[first]), row(order[first]) + d, tables.high.begin());
        for (int r = first + 1; r <= last; ++r) {
            const T* p = row(order[r]);
            for (int j = 0; j < d; ++j) {
                if (p[j] < tables.low[j]) tables.low[j] = p[j];
                if (p[j] > tables.high[j]) tables.high[j] = p[j];
            }
        }
        int axis = 0;
        Extent<T> widest = static_cast<Extent<T>>(tables.high[0]) - tables.low[0];
        for (int j = 1; j < d; ++j) {
            const Extent<T> e = static_cast<Extent<T>>(tables.high[j]) - tables.low[j];
            if (e > widest) {
                widest = e;
                axis = j;
            }
        }

        // Selecting the upper median partitions the range around it, which is all the tree
        // needs: a full sort of every range would cost a factor log n more.
        const int median = first + (last - first + 1) / 2;
        const T* base = coordinates + axis;
        std::nth_element(order.begin() + first, order.begin() + median, order.begin() + last + 1,
                         [base, d](int a, int b) {
                             return base[static_cast<std::ptrdiff_t>(a) * d] <
                                    base[static_cast<std::ptrdiff_t>(b) * d];
                         });
        nodes_[slot] = index_.index(order[median]);
        axes_[slot] = axis;

        const int lower = 2 * slot + 1;
        if (median - first >= 2)
            buildNode(lower, first, median - 1, tables);
        else if (median - first == 1)
            nodes_[lower] = index_.index(order[first]);

        const int upper = lower + 1;
        if (last == median) return;
        if (last - median == 1) {
            nodes_[upper] = index_.index(order[last]);
            return;
        }
        slot = upper;
        first = median + 1;
    }
}

template <class T> void KDTree<T>::getVertexTable(Matrix<T>& table) const
{
    const int n = index_.size();
    const int d = index_.server() ? dimension() : 0;
    table.setSize(n, d + 1);
    if (!shape_) return;
    int row = 0;
    for (ConstVertexIterator<T> v(*shape_); *v && row < n; v++, ++row) {
        const Vector<T>& p = **v;
        table(row, 0) = static_cast<T>(index_.index(row));
        for (int j = 0; j < d; ++j)
            table(row, j + 1) = j < p.getSize() ? p[j] : T(0);
    }
}

template <class T>
template <class Search, class Admits>
void KDTree<T>::searchChildren(int node, const Vector<T>& v, const Vector<T>& point, Search search,
                               Admits admits) const
{
    const int axis = axes_[node];
    const int lower = 2 * node + 1;
    const int upper = lower + 1;
    if (axis >= dimension() || !isFilled(lower)) return;
    const T delta = static_cast<T>(point[axis] - v[axis]);
    const T plane = static_cast<T>(delta * delta);
    // The bound is read after the near side, whose search may have narrowed it.
    if (delta < 0) {
        search(lower);
        if (isFilled(upper) && admits(plane)) search(upper);
    } else {
        if (isFilled(upper)) search(upper);
        if (admits(plane)) search(lower);
    }
}

template <class T> void KDTree<T>::requireQuery(const Vector<T>& point, const char* where) const
{
    if (nodes_.getSize() == 0) throwError<UsageError>(where, notBuilt);
    if (point.getSize() != dimension()) throwError<SizeError>(sdistanceWhere, differentSizes);
}

template <class T> const Vector<T>* KDTree<T>::nearestVertex(const Vector<T>& point) const
{
    requireQuery(point, nearestWhere);
    int bestNode = 0;
    T bestDistance = squaredDistance(slotVertex(0), point);
    searchNearest(bestNode, bestDistance, 0, point);
    return &slotVertex(bestNode);
}

template <class T>
void KDTree<T>::searchNearest(int& bestNode, T& bestDistance, int node,
                              const Vector<T>& point) const
{
    const Vector<T>& v = slotVertex(node);
    searchChildren(
        node, v, point, [&](int child) { searchNearest(bestNode, bestDistance, child, point); },
        [&](T plane) { return plane < bestDistance; });
    const T distance = squaredDistance(v, point);
    if (distance < bestDistance) {
        bestDistance = distance;
        bestNode = node;
    }
}

template <class T>
void KDTree<T>::kNearestNeighbors(const Vector<T>& point, Vertices<T>& result, int k) const
{
    if (nodes_.getSize() == 0) throwError<UsageError>(kNearestWhere, notBuilt);
    // Places the tree cannot fill would name no vertex.
    if (k < 1 || k > index_.size()) throwError<UsageError>(kNearestWhere, badK);
    requireQuery(point, kNearestWhere);
    Vector<int> indices(k);
    indices.fill(-1);
    Vector<T> distances(k);
    distances.fill(std::numeric_limits<T>::max());
    searchNearestK(indices, distances, 0, point, k);
    result.resize(k, true);
    result.setServer(index_.server());
    for (int i = 0; i < k; ++i)
        result.setIndex(i, indices[i]);
}

template <class T>
void KDTree<T>::searchNearestK(Vector<int>& indices, Vector<T>& distances, int node,
                               const Vector<T>& point, int k) const
{
    // A candidate or a far side is taken while it is strictly nearer than the k-th so far, and
    // always while the list has an empty place: a distance that reaches the largest value of T
    // (a float square overflowing to infinity) must not leave a place empty.
    auto admits = [&](T distance) { return indices[k - 1] < 0 || distance < distances[k - 1]; };

    const Vector<T>& v = slotVertex(node);
    searchChildren(
        node, v, point, [&](int child) { searchNearestK(indices, distances, child, point, k); },
        admits);
    const T distance = squaredDistance(v, point);
    if (!admits(distance)) return;
    // Behind every entry not farther than the candidate; the last entry drops off a full list.
    int place = k - 1;
    while (place > 0 && (indices[place - 1] < 0 || distances[place - 1] > distance)) {
        indices[place] = indices[place - 1];
        distances[place] = distances[place - 1];
        --place;
    }
    indices[place] = nodes_[node];
    distances[place] = distance;
}

#define VOXIRA_INSTANTIATE_KD_TREE(T) template class KDTree<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_KD_TREE)
#undef VOXIRA_INSTANTIATE_KD_TREE

} // namespace voxira
