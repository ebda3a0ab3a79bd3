#include "core/fusion/KDTree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <type_traits>

#include "core/foundation/Exception.h"
#include "core/foundation/NthElement.h"
#include "core/foundation/Parallel.h"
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

// Extents of int coordinates are taken in 64 bits, so that a wide range does not wrap.
template <class T> using Extent = std::conditional_t<std::is_integral_v<T>, long long, T>;

// The vertices being partitioned, in their current order, as rows of d coordinates: copied
// rows of a fixed dimension, moved by the selection itself.
template <class T, int D> struct CopiedRows {
    struct Row {
        T c[D];
        int serverIndex;
    };
    std::vector<Row> rows;
    static constexpr int dimension = D;
    explicit CopiedRows(int n) { rows.reserve(static_cast<std::size_t>(n)); }
    int size() const { return static_cast<int>(rows.size()); }
    void append(int serverIndex, const Vector<T>& p)
    {
        Row& r = rows.emplace_back();
        const int m = std::min(D, p.getSize());
        std::copy_n(p.getData(), m, r.c);
        std::fill(r.c + m, r.c + D, T(0));
        r.serverIndex = serverIndex;
    }
    const T* row(int position) const { return rows[static_cast<std::size_t>(position)].c; }
    int serverIndex(int position) const
    {
        return rows[static_cast<std::size_t>(position)].serverIndex;
    }
    void select(int first, int median, int last, int axis)
    {
        nthElement(rows.begin() + first, rows.begin() + median, rows.begin() + last + 1,
                   [axis](const Row& r) { return r.c[axis]; });
    }
};

// The same for any dimension: an order of row numbers into a flat table.
template <class T> struct OrderedRows {
    std::vector<T> coordinates;
    std::vector<int> serverIndices;
    int d;
    std::vector<int> order;
    static constexpr int dimension = 0;
    OrderedRows(int n, int dims) : d(dims)
    {
        coordinates.reserve(static_cast<std::size_t>(n) * d);
        serverIndices.reserve(static_cast<std::size_t>(n));
    }
    int size() const { return static_cast<int>(serverIndices.size()); }
    void append(int serverIndex, const Vector<T>& p)
    {
        const int m = std::min(d, p.getSize());
        coordinates.insert(coordinates.end(), p.getData(), p.getData() + m);
        coordinates.resize(coordinates.size() + static_cast<std::size_t>(d - m), T(0));
        serverIndices.push_back(serverIndex);
        order.push_back(static_cast<int>(order.size()));
    }
    const T* row(int position) const
    {
        return coordinates.data() +
               static_cast<std::ptrdiff_t>(order[static_cast<std::size_t>(position)]) * d;
    }
    int serverIndex(int position) const
    {
        return serverIndices[static_cast<std::size_t>(order[static_cast<std::size_t>(position)])];
    }
    void select(int first, int median, int last, int axis)
    {
        const T* base = coordinates.data() + axis;
        const int step = d;
        nthElement(order.begin() + first, order.begin() + median, order.begin() + last + 1,
                   [base, step](int r) { return base[static_cast<std::ptrdiff_t>(r) * step]; });
    }
};

// What the partition writes: the slot layout and the axis at each in-order position.
struct Layout {
    int* nodes;
    int* axes;
    int* positionAxes;
};

// The least and greatest coordinates of the rows first to last, kept in locals for a fixed
// dimension so that the loop runs in registers.
template <class T, int D, class Rows>
void bounds(const Rows& rows, int first, int last, T* low, T* high, int d = D)
{
    constexpr int fixed = D > 0 ? D : 1;
    T lo[fixed];
    T hi[fixed];
    T* l = D > 0 ? lo : low;
    T* h = D > 0 ? hi : high;
    const int dims = D > 0 ? D : d;
    const T* p0 = rows.row(first);
    for (int j = 0; j < dims; ++j)
        l[j] = h[j] = p0[j];
    for (int r = first + 1; r <= last; ++r) {
        const T* p = rows.row(r);
        for (int j = 0; j < dims; ++j) {
            l[j] = p[j] < l[j] ? p[j] : l[j];
            h[j] = p[j] > h[j] ? p[j] : h[j];
        }
    }
    if constexpr (D > 0)
        for (int j = 0; j < D; ++j) {
            low[j] = lo[j];
            high[j] = hi[j];
        }
}

// A subtree left for later: its slot and its positions first to last.
struct Subtree {
    int slot;
    int first;
    int last;
};

// Subtrees of up to this many vertices are built as pieces of their own, on several threads.
constexpr int pieceVertices = 1 << 14;
// Positions per piece of the in-order copies.
constexpr std::size_t copyPositions = 1 << 16;

// Builds the subtree at slot over positions first to last. Any arrangement of the rows whose
// selections compare the same coordinates gives the same tree, ties included. With deferred,
// every subtree of at most pieceVertices vertices is appended there instead, in the order the
// walk meets them; subtrees cover distinct rows and slots, so they may be built in any order.
template <class T, class Rows>
void partitionRange(Rows& rows, int slot, int first, int last, int d, Layout& layout, T* low,
                    T* high, std::vector<Subtree>* deferred = nullptr)
{
    constexpr int D = Rows::dimension;
    const int dims = D > 0 ? D : d;
    // The upper side continues in this loop, so the recursion follows only lower sides.
    for (;;) {
        if (deferred != nullptr && last - first < pieceVertices) {
            deferred->push_back({slot, first, last});
            return;
        }
        // The first coordinate of largest extent over the range.
        if constexpr (D > 0)
            bounds<T, D>(rows, first, last, low, high);
        else
            bounds<T, 0>(rows, first, last, low, high, d);
        int axis = 0;
        Extent<T> widest = static_cast<Extent<T>>(high[0]) - low[0];
        for (int j = 1; j < dims; ++j) {
            const Extent<T> e = static_cast<Extent<T>>(high[j]) - low[j];
            if (e > widest) {
                widest = e;
                axis = j;
            }
        }

        // Selecting the upper median partitions the range around it, which is all the tree
        // needs: a full sort of every range would cost a factor log n more.
        const int median = first + (last - first + 1) / 2;
        rows.select(first, median, last, axis);
        layout.nodes[slot] = rows.serverIndex(median);
        layout.axes[slot] = axis;
        layout.positionAxes[median] = axis;

        const int lower = 2 * slot + 1;
        if (median - first >= 2)
            partitionRange<T>(rows, lower, first, median - 1, d, layout, low, high, deferred);
        else if (median - first == 1)
            layout.nodes[lower] = rows.serverIndex(first);

        const int upper = lower + 1;
        if (last == median) return;
        if (last - median == 1) {
            layout.nodes[upper] = rows.serverIndex(last);
            return;
        }
        slot = upper;
        first = median + 1;
    }
}

template <class T> bool isFinite(T x)
{
    if constexpr (std::is_integral_v<T>)
        return true;
    else
        return std::isfinite(x);
}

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
    const int d = server->dimension();
    // Rows of up to three coordinates move with the selection; wider ones through an order.
    if (d == 1) {
        CopiedRows<T, 1> rows(n);
        buildFrom(rows, server, n, d);
    } else if (d == 2) {
        CopiedRows<T, 2> rows(n);
        buildFrom(rows, server, n, d);
    } else if (d == 3) {
        CopiedRows<T, 3> rows(n);
        buildFrom(rows, server, n, d);
    } else {
        OrderedRows<T> rows(n, d);
        buildFrom(rows, server, n, d);
    }
}

template <class T>
template <class Rows>
void KDTree<T>::buildFrom(Rows& rows, VertexServer<T>* server, int n, int d)
{
    // One walk gathers the server indices and the coordinates; the partitioning then runs over
    // contiguous storage.
    for (VertexIterator<T> v(*shape_); *v && rows.size() < n; v++)
        rows.append(v.serverIndex(), **v);
    const int count = rows.size();
    if (count == 0) throwError<UsageError>(buildWhere, emptyShape);
    // 2^b - 1 slots, b the bit length of n + 1.
    const long long slots = (1LL << std::bit_width(static_cast<unsigned long long>(count) + 1)) - 1;
    if (slots > std::numeric_limits<int>::max()) throwError<SizeError>(buildWhere, tooMany);

    index_.setServer(server);
    index_.resize(count, true);
    for (int i = 0; i < count; ++i)
        index_.setIndex(i, rows.serverIndex(i));

    nodes_.setSize(static_cast<int>(slots));
    nodes_.fill(-1);
    axes_.setSize(static_cast<int>(slots));
    axes_.fill(d);
    positionAxes_.assign(static_cast<std::size_t>(count), d);
    Layout layout{nodes_.getData(), axes_.getData(), positionAxes_.data()};
    // The nodes above the pieces in this thread, then the pieces' subtrees.
    std::vector<T> low(static_cast<std::size_t>(d));
    std::vector<T> high(static_cast<std::size_t>(d));
    std::vector<Subtree> subtrees;
    partitionRange<T>(rows, 0, 0, count - 1, d, layout, low.data(), high.data(),
                      count > pieceVertices ? &subtrees : nullptr);
    Parallel::forEach(subtrees.size(), [&](std::size_t i) {
        std::vector<T> pieceLow(static_cast<std::size_t>(d));
        std::vector<T> pieceHigh(static_cast<std::size_t>(d));
        partitionRange<T>(rows, subtrees[i].slot, subtrees[i].first, subtrees[i].last, d, layout,
                          pieceLow.data(), pieceHigh.data());
    });

    // The rows end in in-order and are stored axis by axis; the extent per axis and whether
    // every coordinate is finite choose the walk of each query. Pieces of positions keep their
    // own flag and extents, joined after (minima, maxima and a conjunction are exact in any
    // order).
    coordinates_.resize(static_cast<std::size_t>(count) * d);
    serverIndices_.resize(static_cast<std::size_t>(count));
    const std::size_t pieces = Parallel::pieceCount(static_cast<std::size_t>(count), copyPositions);
    std::vector<char> pieceFinite(pieces, 1);
    std::vector<double> pieceLow(pieces * d, std::numeric_limits<double>::max());
    std::vector<double> pieceHigh(pieces * d, std::numeric_limits<double>::lowest());
    Parallel::forRanges(static_cast<std::size_t>(count), copyPositions,
                        [&](std::size_t begin, std::size_t end) {
        const std::size_t piece = begin / copyPositions;
        double* lo = pieceLow.data() + piece * d;
        double* hi = pieceHigh.data() + piece * d;
        bool finite = true;
        for (int i = static_cast<int>(begin); i < static_cast<int>(end); ++i) {
            const T* row = rows.row(i);
            serverIndices_[static_cast<std::size_t>(i)] = rows.serverIndex(i);
            for (int j = 0; j < d; ++j) {
                const T x = row[j];
                coordinates_[static_cast<std::size_t>(j) * count + i] = x;
                finite = finite && isFinite(x);
                if constexpr (std::is_integral_v<T>) {
                    lo[j] = std::min(lo[j], static_cast<double>(x));
                    hi[j] = std::max(hi[j], static_cast<double>(x));
                }
            }
        }
        pieceFinite[piece] = finite ? 1 : 0;
    });
    low_.assign(static_cast<std::size_t>(d), std::numeric_limits<double>::max());
    high_.assign(static_cast<std::size_t>(d), std::numeric_limits<double>::lowest());
    bool finite = true;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        finite = finite && pieceFinite[piece] != 0;
        for (int j = 0; j < d; ++j) {
            low_[j] = std::min(low_[j], pieceLow[piece * d + j]);
            high_[j] = std::max(high_[j], pieceHigh[piece * d + j]);
        }
    }
    finite_ = finite;
    count_ = count;
    d_ = d;
}

template <class T> void KDTree<T>::getVertexTable(Matrix<T>& table) const
{
    const int n = index_.size();
    const int d = index_.server() ? index_.server()->dimension() : 0;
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

template <class T> void KDTree<T>::requireQuery(const Vector<T>& point, const char* where) const
{
    if (count_ == 0) throwError<UsageError>(where, notBuilt);
    if (point.getSize() != d_) throwError<SizeError>(sdistanceWhere, differentSizes);
}

template <class T> bool KDTree<T>::scans(const Vector<T>& point) const
{
    if (d_ > 3 || !finite_) return false;
    const T* q = point.getData();
    if constexpr (std::is_integral_v<T>) {
        // No difference, square or sum may leave the range of T.
        double sum = 0;
        for (int j = 0; j < d_; ++j) {
            const double x = static_cast<double>(q[j]);
            const double reach = std::max(std::abs(x - low_[j]), std::abs(x - high_[j]));
            sum += reach * reach;
        }
        return sum <= static_cast<double>(std::numeric_limits<T>::max());
    } else {
        for (int j = 0; j < d_; ++j)
            if (!std::isfinite(q[j])) return false;
        return true;
    }
}

// The squared Euclidean distance in the arithmetic of T, as Vector<T>::sdistance computes it.
template <class T> T KDTree<T>::squaredDistanceTo(int position, const T* point) const
{
    const T* x = coordinates_.data() + position;
    T s = 0;
    for (int j = 0; j < d_; ++j, x += count_) {
        const T delta = static_cast<T>(point[j] - *x);
        s = static_cast<T>(s + delta * delta);
    }
    return s;
}

template <class T> bool KDTree<T>::metBefore(int a, int b, const T* point) const
{
    int first = 0;
    int last = count_ - 1;
    for (;;) {
        const int median = first + (last - first + 1) / 2;
        // A node is met after its subtrees.
        if (a == median) return false;
        if (b == median) return true;
        const bool aLower = a < median;
        if (aLower == (b < median)) {
            if (aLower)
                last = median - 1;
            else
                first = median + 1;
            continue;
        }
        const int axis = positionAxes_[static_cast<std::size_t>(median)];
        const bool lowerFirst = static_cast<T>(point[axis] - coordinate(median, axis)) < 0;
        return aLower == lowerFirst;
    }
}

// The walk of the layout, as the class comment gives it.
template <class T>
void KDTree<T>::walkNearest(int first, int last, const T* point, int& best, T& bestDistance) const
{
    const int median = first + (last - first + 1) / 2;
    if (last > first) {
        const int axis = positionAxes_[static_cast<std::size_t>(median)];
        const T delta = static_cast<T>(point[axis] - coordinate(median, axis));
        const T plane = static_cast<T>(delta * delta);
        // The bound is read after the near side, whose search may have narrowed it.
        if (delta < 0) {
            walkNearest(first, median - 1, point, best, bestDistance);
            if (last > median && plane < bestDistance)
                walkNearest(median + 1, last, point, best, bestDistance);
        } else {
            if (last > median) walkNearest(median + 1, last, point, best, bestDistance);
            if (plane < bestDistance) walkNearest(first, median - 1, point, best, bestDistance);
        }
    }
    const T distance = squaredDistanceTo(median, point);
    if (distance < bestDistance) {
        bestDistance = distance;
        best = median;
    }
}

template <class T>
void KDTree<T>::walkNearestK(int first, int last, const T* point, Entry* list, int& filled,
                             int k) const
{
    // A candidate or a far side is taken while it is strictly nearer than the k-th so far, and
    // always while the list has an empty place: a distance that reaches the largest value of T
    // (a float square overflowing to infinity) must not leave a place empty.
    auto admits = [&](T distance) { return filled < k || distance < list[k - 1].distance; };

    const int median = first + (last - first + 1) / 2;
    if (last > first) {
        const int axis = positionAxes_[static_cast<std::size_t>(median)];
        const T delta = static_cast<T>(point[axis] - coordinate(median, axis));
        const T plane = static_cast<T>(delta * delta);
        if (delta < 0) {
            walkNearestK(first, median - 1, point, list, filled, k);
            if (last > median && admits(plane))
                walkNearestK(median + 1, last, point, list, filled, k);
        } else {
            if (last > median) walkNearestK(median + 1, last, point, list, filled, k);
            if (admits(plane)) walkNearestK(first, median - 1, point, list, filled, k);
        }
    }
    const T distance = squaredDistanceTo(median, point);
    if (!admits(distance)) return;
    // Behind every entry not farther than the candidate; the last entry drops off a full list.
    int place = filled < k ? filled++ : k - 1;
    while (place > 0 && list[place - 1].distance > distance) {
        list[place] = list[place - 1];
        --place;
    }
    list[place] = {distance, median};
}

// The scanning walk: the child on the point's side first, the other one when its cell is
// near enough for the search, the cell's squared distance summed from per-axis distances to
// splitting planes, each rounded as the difference to a vertex beyond that plane would be, so
// that no vertex of a skipped run could have entered the answer. The order of the walk then
// does not matter: a vertex replaces an equally near one only when the layout's walk meets it
// first. The vertices of a run are taken all at once, axis by axis.
template <class T>
template <int D, class Search>
void KDTree<T>::scan(int first, int last, Search& search) const
{
    const T* point = search.point;
    if (last - first < leafSize) {
        const int m = last - first + 1;
        T distances[leafSize];
        for (int i = 0; i < m; ++i)
            distances[i] = 0;
        for (int j = 0; j < D; ++j) {
            const T* x = coordinates_.data() + static_cast<std::ptrdiff_t>(j) * count_ + first;
            const T q = point[j];
            for (int i = 0; i < m; ++i) {
                const T delta = static_cast<T>(q - x[i]);
                distances[i] = static_cast<T>(distances[i] + delta * delta);
            }
        }
        for (int i = 0; i < m; ++i)
            if (search.admits(distances[i])) search.consider(first + i, distances[i]);
        return;
    }
    const int median = first + (last - first + 1) / 2;
    const T distance = squaredDistanceTo(median, point);
    if (search.admits(distance)) search.consider(median, distance);
    const int axis = positionAxes_[static_cast<std::size_t>(median)];
    const T delta = static_cast<T>(point[axis] - coordinate(median, axis));
    const bool lowerFirst = delta < 0;
    // The near child's cell is as near as this one's.
    if (lowerFirst)
        scan<D>(first, median - 1, search);
    else
        scan<D>(median + 1, last, search);
    const T saved = search.cell[axis];
    search.cell[axis] = static_cast<T>(delta * delta);
    T s = 0;
    for (int j = 0; j < D; ++j)
        s = static_cast<T>(s + search.cell[j]);
    if (search.admits(s)) {
        if (lowerFirst)
            scan<D>(median + 1, last, search);
        else
            scan<D>(first, median - 1, search);
    }
    search.cell[axis] = saved;
}

// The searches: admits tells whether a vertex or a cell at that distance may matter, consider
// takes a vertex it admitted.
template <class T> template <int D> struct KDTree<T>::NearestSearch {
    const KDTree& tree;
    const T* point;
    T bestDistance;
    int best;
    T cell[D];

    bool admits(T distance) const { return distance <= bestDistance; }
    void consider(int position, T distance)
    {
        // The walk of the layout starts from the root, which wins every tie.
        const int root = tree.rootPosition();
        if (distance < bestDistance ||
            (best != root && (position == root || tree.metBefore(position, best, point)))) {
            bestDistance = distance;
            best = position;
        }
    }
};

template <class T> template <int D> struct KDTree<T>::KNearestSearch {
    const KDTree& tree;
    const T* point;
    Entry* list;
    int filled;
    int k;
    T cell[D];

    bool admits(T distance) const { return filled < k || distance <= list[k - 1].distance; }
    // Whether the vertex at position comes before the entry: nearer, or as near and met first.
    bool before(T distance, int position, const Entry& e) const
    {
        return distance < e.distance ||
               (distance == e.distance && tree.metBefore(position, e.position, point));
    }
    void consider(int position, T distance)
    {
        if (filled == k && !before(distance, position, list[k - 1])) return;
        int place = filled < k ? filled++ : k - 1;
        while (place > 0 && before(distance, position, list[place - 1])) {
            list[place] = list[place - 1];
            --place;
        }
        list[place] = {distance, position};
    }
};

// Only the k smallest distances are kept, not the vertices: equal distances need no order, and
// a cell no nearer than the k-th so far cannot change it.
template <class T> template <int D> struct KDTree<T>::KthSearch {
    const KDTree& tree;
    const T* point;
    T* smallest;
    int k;
    T cell[D];

    bool admits(T distance) const { return distance < smallest[k - 1]; }
    void consider(int, T distance)
    {
        int place = k - 1;
        while (place > 0 && smallest[place - 1] > distance) {
            smallest[place] = smallest[place - 1];
            --place;
        }
        smallest[place] = distance;
    }
};

template <class T> template <int D> int KDTree<T>::scanningNearest(const T* point) const
{
    NearestSearch<D> search{
        *this, point, squaredDistanceTo(rootPosition(), point), rootPosition(), {}};
    scan<D>(0, count_ - 1, search);
    return search.best;
}

template <class T>
template <int D>
void KDTree<T>::scanningNearestK(const T* point, Entry* list, int k) const
{
    KNearestSearch<D> search{*this, point, list, 0, k, {}};
    scan<D>(0, count_ - 1, search);
}

template <class T> template <int D> T KDTree<T>::scanningKth(const T* point, int k, T bound) const
{
    thread_local std::vector<T> smallest;
    smallest.assign(static_cast<std::size_t>(k), bound);
    KthSearch<D> search{*this, point, smallest.data(), k, {}};
    scan<D>(0, count_ - 1, search);
    return smallest[static_cast<std::size_t>(k - 1)];
}

template <class T> const Vector<T>* KDTree<T>::nearestVertex(const Vector<T>& point) const
{
    requireQuery(point, nearestWhere);
    const T* q = point.getData();
    int best = rootPosition();
    if (!scans(point)) {
        T bestDistance = squaredDistanceTo(best, q);
        walkNearest(0, count_ - 1, q, best, bestDistance);
    } else if (d_ == 3)
        best = scanningNearest<3>(q);
    else if (d_ == 2)
        best = scanningNearest<2>(q);
    else
        best = scanningNearest<1>(q);
    return &index_.server()->vertex(serverIndices_[static_cast<std::size_t>(best)]);
}

template <class T> void KDTree<T>::nearestK(const Vector<T>& point, Entry* list, int k) const
{
    const T* q = point.getData();
    if (!scans(point)) {
        int filled = 0;
        walkNearestK(0, count_ - 1, q, list, filled, k);
    } else if (d_ == 3)
        scanningNearestK<3>(q, list, k);
    else if (d_ == 2)
        scanningNearestK<2>(q, list, k);
    else
        scanningNearestK<1>(q, list, k);
}

template <class T> void KDTree<T>::requireNeighbors(const Vector<T>& point, int k) const
{
    if (count_ == 0) throwError<UsageError>(kNearestWhere, notBuilt);
    // Places the tree cannot fill would name no vertex.
    if (k < 1 || k > index_.size()) throwError<UsageError>(kNearestWhere, badK);
    requireQuery(point, kNearestWhere);
}

template <class T>
void KDTree<T>::kNearestNeighbors(const Vector<T>& point, Vertices<T>& result, int k) const
{
    requireNeighbors(point, k);
    // One list per thread, kept from query to query.
    thread_local std::vector<Entry> list;
    if (list.size() < static_cast<std::size_t>(k)) list.resize(static_cast<std::size_t>(k));
    nearestK(point, list.data(), k);
    result.resize(k, true);
    result.setServer(index_.server());
    for (int i = 0; i < k; ++i)
        result.setIndex(i, serverIndices_[static_cast<std::size_t>(list[i].position)]);
}

template <class T>
T KDTree<T>::kthNearestSquaredDistance(const Vector<T>& point, int k, T hint) const
{
    requireNeighbors(point, k);
    if (!scans(point)) {
        thread_local std::vector<Entry> list;
        if (list.size() < static_cast<std::size_t>(k)) list.resize(static_cast<std::size_t>(k));
        nearestK(point, list.data(), k);
        return list[static_cast<std::size_t>(k - 1)].distance;
    }
    // Without k distances below the hint the answer is at or above it; the search without a
    // bound then finds it. No distance of a scanning query exceeds the largest value of T, so
    // that bound leaves out none that could be the answer.
    auto search = [&](T bound) {
        if (d_ == 3) return scanningKth<3>(point.getData(), k, bound);
        if (d_ == 2) return scanningKth<2>(point.getData(), k, bound);
        return scanningKth<1>(point.getData(), k, bound);
    };
    constexpr T unbounded = std::numeric_limits<T>::has_infinity
                                ? std::numeric_limits<T>::infinity()
                                : std::numeric_limits<T>::max();
    if (hint < unbounded) {
        const T found = search(hint);
        if (found < hint) return found;
    }
    return search(unbounded);
}

#define VOXIRA_INSTANTIATE_KD_TREE(T) template class KDTree<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_KD_TREE)
#undef VOXIRA_INSTANTIATE_KD_TREE

} // namespace voxira
