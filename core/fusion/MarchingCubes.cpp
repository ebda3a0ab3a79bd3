#include "core/fusion/MarchingCubes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"
#include "core/fusion/MarchingCubesTiling.h"

namespace voxira {

namespace {

const char* const extractWhere =
    "TriMesh<float> MarchingCubes<T>::extract(const VoxelMatrix<T>&,T,bool)";
const char* const tooLarge = "The volume is too large for the edge index arrays";

// The edge parameter |c0 / (cn - c0)| of a cut edge, in single precision. Integers divide in 64
// bits, truncating toward zero, so the vertex lands on a node.
template <class T> float edgeParameter(T c0, T cn)
{
    if constexpr (std::is_same_v<T, int>) {
        const long long q = static_cast<long long>(c0) / (static_cast<long long>(cn) - c0);
        return static_cast<float>(q < 0 ? -q : q);
    } else {
        const T q = c0 / (cn - c0);
        return static_cast<float>(q < 0 ? -q : q);
    }
}

// Entries of the x, y and z index arrays of an R x C x P volume, in 64 bits; never negative.
struct ArraySizes {
    long long x, y, z;
};

ArraySizes indexArraySizes(long long r, long long c, long long p, bool closed)
{
    if (closed)
        return {(r + 1) * (c + 2) * (p + 2), (r + 2) * (c + 1) * (p + 2),
                (r + 2) * (c + 2) * (p + 1)};
    auto atLeastZero = [](long long n) { return n > 0 ? n : 0; };
    return {atLeastZero((r - 1) * c * p), atLeastZero(r * (c - 1) * p),
            atLeastZero(r * c * (p - 1))};
}

// Appends the points (three coordinates each) to a list of dimension 3 through one block, so
// that the list's store grows once rather than once per point.
void appendPoints(Vertices<float>& list, const std::vector<float>& xyz)
{
    const int n = static_cast<int>(xyz.size() / 3);
    if (n == 0) return;
    Vertices<float> block(3, n, 0, 0);
    for (int i = 0; i < n; ++i) {
        float* v = block.vertex(i).getData();
        v[0] = xyz[3 * i];
        v[1] = xyz[3 * i + 1];
        v[2] = xyz[3 * i + 2];
    }
    if (list.size() == 0)
        list = block; // takes the block's store, without copying
    else
        list.append(block);
}

} // namespace

template <class T> MarchingCubes<T>::MarchingCubes() : volume(nullptr) {}

template <class T> MarchingCubes<T>::~MarchingCubes() = default;

template <class T> int MarchingCubes<T>::edgeSlot(int i, int j, int k, int axis) const
{
    int n = volume->getRows() - 2, m = volume->getCols() - 2;
    if (closed) {
        ++i;
        ++j;
        ++k;
        n = volume->getRows();
        m = volume->getCols();
    }
    switch (axis) {
    case 0:
        return i + (n + 1) * (j + k * (m + 2));
    case 1:
        return i + (n + 2) * (j + k * (m + 1));
    case 2:
        return i + (n + 2) * (j + k * (m + 2));
    default:
        return 0;
    }
}

template <class T> void MarchingCubes<T>::readEdgeSamples(T isoValue, T (&samples)[4]) const
{
    const VoxelMatrix<T>& v = *volume;
    const T c0 = v(row, column, plane) - isoValue;
    samples[0] = c0;
    samples[1] = row < v.getRows() - 1 ? v(row + 1, column, plane) - isoValue : c0;
    samples[2] = column < v.getCols() - 1 ? v(row, column + 1, plane) - isoValue : c0;
    samples[3] = plane < v.getPlanes() - 1 ? v(row, column, plane + 1) - isoValue : c0;
}

template <class T> void MarchingCubes<T>::readEdgeSamplesClosed(T isoValue, T (&samples)[4]) const
{
    const VoxelMatrix<T>& v = *volume;
    auto sample = [&](int i, int j, int k) {
        return v.isInside(i, j, k) ? static_cast<T>(v(i, j, k) - isoValue) : T(-1);
    };
    samples[0] = sample(row, column, plane);
    samples[1] = sample(row + 1, column, plane);
    samples[2] = sample(row, column + 1, plane);
    samples[3] = sample(row, column, plane + 1);
}

template <class T>
unsigned char MarchingCubes<T>::readCubeSamples(T isoValue, T (&samples)[8]) const
{
    static constexpr int offsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const VoxelMatrix<T>& v = *volume;
    const bool inside = row >= 0 && column >= 0 && plane >= 0 && row + 1 < v.getRows() &&
                        column + 1 < v.getCols() && plane + 1 < v.getPlanes();
    unsigned int caseIndex = 0;
    for (int p = 0; p < 8; ++p) {
        const int i = row + offsets[p][0], j = column + offsets[p][1], k = plane + offsets[p][2];
        const T s = inside || v.isInside(i, j, k) ? static_cast<T>(v(i, j, k) - isoValue) : T(-1);
        samples[p] = s;
        if (s >= 0) caseIndex |= 1u << p;
    }
    return static_cast<unsigned char>(caseIndex);
}

template <class T>
void MarchingCubes<T>::computeEdgeVertices(T isoValue, Vertices<float>& xVertices,
                                           Vertices<float>& yVertices, Vertices<float>& zVertices,
                                           Vector<int>& xEdgeIndex, Vector<int>& yEdgeIndex,
                                           Vector<int>& zEdgeIndex)
{
    const int sizes[3] = {volume->getRows(), volume->getCols(), volume->getPlanes()};
    const int s = closed ? -1 : 0;
    Vector<int>* arrays[3] = {&xEdgeIndex, &yEdgeIndex, &zEdgeIndex};
    Vertices<float>* lists[3] = {&xVertices, &yVertices, &zVertices};
    // The vertices are gathered per axis and appended in one block at the end.
    std::vector<float> points[3];
    int counts[3];
    for (int axis = 0; axis < 3; ++axis)
        counts[axis] = lists[axis]->size();

    T c[4] = {};
    for (row = s; row < sizes[0]; ++row)
        for (column = s; column < sizes[1]; ++column)
            for (plane = s; plane < sizes[2]; ++plane) {
                if (closed)
                    readEdgeSamplesClosed(isoValue, c);
                else
                    readEdgeSamples(isoValue, c);
                const bool above = c[0] >= 0;
                for (int axis = 0; axis < 3; ++axis) {
                    const T cn = c[axis + 1];
                    if ((cn >= 0) == above) continue;
                    float point[3] = {static_cast<float>(row), static_cast<float>(column),
                                      static_cast<float>(plane)};
                    const int index = axis == 0 ? row : axis == 1 ? column : plane;
                    // Border edges put their vertex on the volume's outermost node.
                    if (!above && index == -1)
                        point[axis] = 0;
                    else if (above && index == sizes[axis] - 1)
                        point[axis] = static_cast<float>(index);
                    else
                        point[axis] = static_cast<float>(index) + edgeParameter(c[0], cn);
                    points[axis].insert(points[axis].end(), point, point + 3);
                    (*arrays[axis])[edgeSlot(row, column, plane, axis)] = counts[axis]++;
                }
            }
    for (int axis = 0; axis < 3; ++axis)
        appendPoints(*lists[axis], points[axis]);
}

namespace {

// A growing array in chunks of a fixed size: appending never moves or copies the earlier
// entries (as growing a vector would, touching twice the memory), and the chunks are small
// enough for the heap to recycle. The entries are uninitialised until appended.
template <class E> class ChunkedArray {
public:
    void push_back(const E& x)
    {
        if ((size_ & mask) == 0) chunks_.emplace_back(new E[chunk]);
        chunks_.back()[size_ & mask] = x;
        ++size_;
    }
    E& operator[](std::size_t i) { return chunks_[i >> shift][i & mask]; }
    const E& operator[](std::size_t i) const { return chunks_[i >> shift][i & mask]; }
    std::size_t size() const { return size_; }
    // Hands every entry to f in order, each chunk released once read.
    template <class F> void drain(F f)
    {
        std::size_t left = size_;
        for (std::unique_ptr<E[]>& c : chunks_) {
            const std::size_t count = std::min(left, chunk);
            for (std::size_t q = 0; q < count; ++q)
                f(c[q]);
            left -= count;
            c.reset();
        }
        chunks_.clear();
        size_ = 0;
    }

private:
    static constexpr std::size_t shift = 13;
    static constexpr std::size_t chunk = std::size_t(1) << shift;
    static constexpr std::size_t mask = chunk - 1;
    std::vector<std::unique_ptr<E[]>> chunks_;
    std::size_t size_ = 0;
};

struct Point {
    float x[3];
};

// A view of an array of trivially constructible entries in a sweep's scratch block, written
// before it is read.
template <class E> class Scratch {
public:
    void place(E* at) { data_ = at; }
    E* data() { return data_; }
    const E* data() const { return data_; }
    E& operator[](std::size_t i) { return data_[i]; }
    const E& operator[](std::size_t i) const { return data_[i]; }
    void swap(Scratch& other) { std::swap(data_, other.data_); }

private:
    E* data_ = nullptr;
};

// Per edge code, the case index bits of its two corners: the edge is cut when one of them is
// set.
constexpr unsigned int edgeCornerBits[12] = {0x03, 0x06, 0x0c, 0x09, 0x30, 0x60,
                                             0xc0, 0x90, 0x11, 0x22, 0x44, 0x88};

// A vertex number with this bit belongs to the next slab's first row.
constexpr unsigned int nextSlabBit = 0x80000000u;

// Rows of nodes per slab; a volume of fewer nodes than smallVolume is one slab.
constexpr int slabRows = 8;
constexpr long long smallVolume = 8192;

// The extraction of one slab of node rows [first, end) as a sweep over its rows: the samples of
// three rows, each a column-by-plane slab with a border of -1, and the edge vertex numbers of
// the two rows a row of cubes reads. The slab makes the vertices of its rows' edges and the
// cubes between its rows and the next row; of that next row, which the next slab owns, it
// numbers the cut column and plane edges as that slab does, without making their vertices.
// Vertices and triangle corners are numbered within their axis (or among the centres) and the
// slab; the join renumbers them into the order of the node-by-node passes over the whole
// volume: x-edges, y-edges, z-edges, centres, each slab after slab.
template <class T> class Sweep {
public:
    Sweep(const MarchingCubes<T>& mc, const VoxelMatrix<T>& volume, T isoValue, bool closed,
          int first, int end)
        : mc_(mc), v_(volume), iso_(isoValue), closed_(closed), r_(volume.getRows()),
          c_(volume.getCols()), p_(volume.getPlanes()), first_(first), end_(end), k_(p_ + 2),
          slabSize_(static_cast<std::size_t>(c_ + 2) * (p_ + 2))
    {
    }

    void run()
    {
        allocateScratch();
        loadSlab(first_, 1);
        loadSlab(first_ + 1, 2);
        int now = 0;
        for (int i = first_; i < end_; ++i) {
            // Slab 1 holds row i, slab 2 row i + 1, slab 0 row i - 1.
            edgePass(i, now);
            if (i - 1 >= first_) cubeRow(edges_[1 - now], edges_[now]);
            rotateSlabs();
            if (i + 2 <= end_) loadSlab(i + 2, 2);
            now = 1 - now;
        }
        if (end_ < r_) {
            // The cubes between the last row and the next slab's first.
            numberNextRow(now);
            cubeRow(edges_[1 - now], edges_[now]);
        } else if (closed_) {
            // The last row of cubes reaches the border row, whose edges are never cut.
            cubeRow(edges_[1 - now], edges_[now]);
        }
        releaseScratch();
    }

    std::size_t count(int list) const { return points_[list].size(); }
    std::size_t corners() const { return corners_.size(); }

    // Moves the vertices into xyz (or the mesh's slots when xyz is null), list by list from
    // the mesh numbers in starts.
    void joinVertices(TriMesh<float>& mesh, float* xyz, const unsigned int (&starts)[4])
    {
        for (int list = 0; list < 4; ++list) {
            std::size_t n = starts[list];
            points_[list].drain([&](const Point& p) {
                float* v = xyz ? xyz + 3 * n : mesh.vertex(static_cast<int>(n)).getData();
                ++n;
                v[0] = p.x[0];
                v[1] = p.x[1];
                v[2] = p.x[2];
            });
        }
    }

    // Moves the triangle corners as mesh numbers into numbers; a corner of the next slab's
    // first row is numbered from next, that slab's starts.
    void joinCorners(const unsigned int (&starts)[4], const unsigned int (&next)[4],
                     unsigned int* numbers)
    {
        std::size_t q = 0;
        corners_.drain([&](unsigned int c) {
            const unsigned int axis = (axisTags_[q >> 2] >> (2 * (q & 3))) & 3u;
            unsigned int number = c;
            if (c != ~0u)
                number = c & nextSlabBit ? next[axis] + (c & ~nextSlabBit) : starts[axis] + c;
            numbers[q++] = number;
        });
        std::vector<unsigned char>().swap(axisTags_);
    }

    // Writes the lines the cubes reported to the standard output.
    void writeReports() const
    {
        for (const char* line : reports_)
            std::cout << line << std::endl;
    }

    // The cube sink of tileCube.
    void report(const char* line) { reports_.push_back(line); }

    void emit(const signed char* row, int count)
    {
        for (int q = 0; q < 3 * count; ++q) {
            const int code = row[q];
            unsigned char axis = 3;
            const std::size_t n = corners_.size();
            corners_.push_back(code == 12 ? centre_ : edgeCorner(code, axis));
            if ((n & 3) == 0) axisTags_.push_back(0);
            axisTags_.back() |= static_cast<unsigned char>(axis << (2 * (n & 3)));
        }
    }

    void addCentre()
    {
        float point[3] = {0, 0, 0};
        int count = 0;
        for (int code : mc33::centreOrder) {
            unsigned char axis = 0;
            const unsigned int corner = edgeCorner(code, axis);
            if (corner == ~0u) continue;
            Point next;
            const float* v = corner & nextSlabBit ? nextRowPoint(code, next)
                                                  : points_[axis][corner].x;
            for (int a = 0; a < 3; ++a)
                point[a] += v[a];
            ++count;
        }
        for (float& x : point)
            x /= static_cast<float>(count);
        centre_ = static_cast<unsigned int>(points_[3].size());
        points_[3].push_back(Point{{point[0], point[1], point[2]}});
    }

private:
    using Edges = std::array<Scratch<unsigned int>, 3>;

    // The samples, flags and edge numbers, written before they are read, in one block (which
    // the heap recycles as a whole from slab to slab); the samples' border entries are -1 for
    // every row.
    void allocateScratch()
    {
        const std::size_t samples = 3 * slabSize_ * sizeof(T);
        const std::size_t numbers = 6 * slabSize_ * sizeof(unsigned int);
        const std::size_t bytes = samples + numbers + 3 * slabSize_ + p_ + 2 + 8;
        // Aligned for any type, as every block operator new gives.
        scratch_.reset(new unsigned char[bytes]);
        unsigned char* place = scratch_.get();
        for (int s = 0; s < 3; ++s)
            slabs_[s].place(reinterpret_cast<T*>(place + s * slabSize_ * sizeof(T)));
        place += samples;
        for (int g = 0; g < 2; ++g)
            for (int axis = 0; axis < 3; ++axis)
                edges_[g][axis].place(reinterpret_cast<unsigned int*>(place) +
                                      (3 * g + axis) * slabSize_);
        place += numbers;
        for (int s = 0; s < 3; ++s)
            above_[s].place(place + s * slabSize_);
        lineMask_.place(place + 3 * slabSize_);
        for (int s = 0; s < 3; ++s) {
            T* slab = slabs_[s].data();
            std::fill(slab, slab + k_, T(-1));
            std::fill(slab + (c_ + 1) * k_, slab + slabSize_, T(-1));
            for (int j = 0; j < c_; ++j) {
                slab[at(j, -1)] = T(-1);
                slab[at(j, p_)] = T(-1);
            }
        }
    }

    // The sweep's working rows go before the mesh is built, so that it may take their memory.
    void releaseScratch() { scratch_.reset(); }

    std::size_t at(int j, int k) const
    {
        return static_cast<std::size_t>(j + 1) * k_ + static_cast<std::size_t>(k + 1);
    }

    void rotateSlabs()
    {
        slabs_[0].swap(slabs_[1]);
        slabs_[1].swap(slabs_[2]);
        above_[0].swap(above_[1]);
        above_[1].swap(above_[2]);
    }

    // The samples of row i into slab `to`, and beside them whether each is above.
    void loadSlab(int i, int to)
    {
        T* slab = slabs_[to].data();
        unsigned char* flags = above_[to].data();
        const std::size_t size = slabSize_;
        if (i < 0 || i >= r_) {
            std::fill(slab, slab + size, T(-1)); // the border row
            std::fill(flags, flags + size, 0);
            return;
        }
        // A few planes at a time: the volume is read along its contiguous rows and the slab
        // written along its lines.
        constexpr int block = 16;
        const T* rows[block];
        for (int k0 = 0; k0 < p_; k0 += block) {
            const int width = std::min(block, p_ - k0);
            for (int q = 0; q < width; ++q)
                rows[q] = v_[k0 + q][i].getData();
            for (int j = 0; j < c_; ++j) {
                T* target = &slab[at(j, k0)];
                for (int q = 0; q < width; ++q)
                    target[q] = static_cast<T>(rows[q][j] - iso_);
            }
        }
        // Through plain pointers, so that the byte stores are not taken to alias the slab.
        const T* from = slab;
        for (std::size_t n = 0; n < size; ++n)
            flags[n] = from[n] >= 0;
    }

    // The first position from q on, below end, whose mask byte is set; end if none.
    static int nextSet(const unsigned char* mask, int q, int end)
    {
        for (; q + 8 <= end; q += 8) {
            std::uint64_t word;
            std::memcpy(&word, mask + q, sizeof word);
            if (word) break;
        }
        for (; q < end; ++q)
            if (mask[q]) return q;
        return end;
    }

    // Per node of line j of the row in slab 1, its cut edges (bit = axis) among `axes`; the
    // count of nodes on the line.
    int cutEdges(int i, int j, unsigned char axes)
    {
        const int s = closed_ ? -1 : 0;
        const int count = p_ - s;
        // Without the border no edge leaves the volume.
        const unsigned char xCut = (closed_ || i < r_ - 1 ? 1 : 0) & axes;
        const unsigned char yCut = (closed_ || j < c_ - 1 ? 2 : 0) & axes;
        const unsigned char zCut = 4 & axes;
        unsigned char* mask = lineMask_.data();
        const std::size_t base = at(j, s);
        const unsigned char* up = &above_[1][base];
        const unsigned char* upX = &above_[2][base];
        const unsigned char* upY = up + k_;
        for (int q = 0; q < count; ++q)
            mask[q] = static_cast<unsigned char>(((up[q] ^ upX[q]) & xCut) |
                                                 (((up[q] ^ upY[q]) << 1) & yCut) |
                                                 (((up[q] ^ up[q + 1]) << 2) & zCut));
        if (!closed_) mask[count - 1] &= 3;
        return count;
    }

    // The vertex on the cut edge of node (i, j, k) along axis whose samples are c0 and cn.
    Point edgePoint(int i, int j, int k, int axis, T c0, T cn) const
    {
        const int sizes[3] = {r_, c_, p_};
        const int node[3] = {i, j, k};
        const bool above = c0 >= 0;
        Point point{{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)}};
        const int index = node[axis];
        // Border edges put their vertex on the volume's outermost node.
        if (!above && index == -1)
            point.x[axis] = 0;
        else if (above && index == sizes[axis] - 1)
            point.x[axis] = static_cast<float>(index);
        else
            point.x[axis] = static_cast<float>(index) + edgeParameter(c0, cn);
        return point;
    }

    // The cut edges of row i into generation g.
    void edgePass(int i, int g)
    {
        Edges& e = edges_[g];
        const T* a = slabs_[1].data();
        const T* b = slabs_[2].data();
        const int s = closed_ ? -1 : 0;
        const unsigned char* mask = lineMask_.data();
        for (int j = s; j < c_; ++j) {
            const int count = cutEdges(i, j, 7);
            const std::size_t base = at(j, s);
            for (int q = nextSet(mask, 0, count); q < count; q = nextSet(mask, q + 1, count)) {
                const std::size_t n = base + q;
                const T c0 = a[n];
                const T cn[3] = {b[n], a[n + k_], a[n + 1]};
                for (int axis = 0; axis < 3; ++axis) {
                    if (!(mask[q] & (1 << axis))) continue;
                    e[axis][n] = static_cast<unsigned int>(points_[axis].size());
                    points_[axis].push_back(edgePoint(i, j, q + s, axis, c0, cn[axis]));
                }
            }
        }
    }

    // The numbers the next slab gives the cut column and plane edges of its first row, the row
    // in slab 1, into generation g.
    void numberNextRow(int g)
    {
        Edges& e = edges_[g];
        const int s = closed_ ? -1 : 0;
        const unsigned char* mask = lineMask_.data();
        unsigned int counts[3] = {0, 0, 0};
        for (int j = s; j < c_; ++j) {
            const int count = cutEdges(end_, j, 6);
            const std::size_t base = at(j, s);
            for (int q = nextSet(mask, 0, count); q < count; q = nextSet(mask, q + 1, count))
                for (int axis = 1; axis < 3; ++axis)
                    if (mask[q] & (1 << axis)) e[axis][base + q] = nextSlabBit | counts[axis]++;
        }
    }

    // The vertex of edge code `code` of the current cube, which lies in the next slab's first
    // row, made as that slab makes it.
    const float* nextRowPoint(int code, Point& point) const
    {
        const mc33::EdgeCode& e = mc33::edgeCodes[code];
        const T* a = slabs_[1].data();
        const int j = j_ + e.dj, k = k_at_ + e.dk;
        const std::size_t n = at(j, k);
        point = edgePoint(end_, j, k, e.axis, a[n], a[e.axis == 1 ? n + k_ : n + 1]);
        return point.x;
    }

    // The row of cubes between the rows in slabs 0 and 1.
    void cubeRow(const Edges& nearEdges, const Edges& farEdges)
    {
        const T* a = slabs_[0].data();
        const T* b = slabs_[1].data();
        const int s = closed_ ? -1 : 0;
        const int last = closed_ ? 1 : 2;
        const int count = p_ - last - s + 1;
        near_ = &nearEdges;
        far_ = &farEdges;
        unsigned char* corners = lineMask_.data();
        T samples[8];
        for (int j = s; j <= c_ - last; ++j) {
            j_ = j;
            const std::size_t base = at(j, s);
            // Corners 0 to 3 of the cubes' near planes; the far planes are the next entry.
            const unsigned char* a0 = &above_[0][base];
            const unsigned char* b0 = &above_[1][base];
            const unsigned char* a1 = a0 + k_;
            const unsigned char* b1 = b0 + k_;
            for (int q = 0; q <= count; ++q)
                corners[q] =
                    static_cast<unsigned char>(a0[q] | b0[q] << 1 | b1[q] << 2 | a1[q] << 3);
            for (int q = 0; q < count; ++q) {
                // Eight cubes at a time over runs wholly below or wholly above.
                for (; q + 8 <= count; q += 8) {
                    std::uint64_t near8, far8;
                    std::memcpy(&near8, corners + q, sizeof near8);
                    std::memcpy(&far8, corners + q + 1, sizeof far8);
                    if (near8 != far8 || (near8 != 0 && near8 != 0x0f0f0f0f0f0f0f0fULL)) break;
                }
                if (q >= count) break;
                const unsigned int caseIndex = corners[q] | corners[q + 1] << 4;
                if (caseIndex == 0 || caseIndex == 255) continue;
                const std::size_t n = base + q;
                samples[0] = a[n];
                samples[1] = b[n];
                samples[2] = b[n + k_];
                samples[3] = a[n + k_];
                samples[4] = a[n + 1];
                samples[5] = b[n + 1];
                samples[6] = b[n + k_ + 1];
                samples[7] = a[n + k_ + 1];
                k_at_ = q + s;
                caseIndex_ = caseIndex;
                mc33::tileCube(mc_, static_cast<unsigned char>(caseIndex), samples, *this);
            }
        }
    }

    // The number within its axis and slab of an edge of the current cube, and the axis; all
    // ones for an edge that is not cut, whose entry holds no number of this row.
    unsigned int edgeCorner(int code, unsigned char& axis) const
    {
        const mc33::EdgeCode& e = mc33::edgeCodes[code];
        axis = static_cast<unsigned char>(e.axis);
        const unsigned int bits = caseIndex_ & edgeCornerBits[code];
        if (bits == 0 || bits == edgeCornerBits[code]) return ~0u;
        const Edges& row = e.di ? *far_ : *near_;
        return row[e.axis][at(j_ + e.dj, k_at_ + e.dk)];
    }

    const MarchingCubes<T>& mc_;
    const VoxelMatrix<T>& v_;
    const T iso_;
    const bool closed_;
    const int r_, c_, p_;
    const int first_, end_;
    const std::size_t k_;
    const std::size_t slabSize_;
    std::unique_ptr<unsigned char[]> scratch_;
    Scratch<T> slabs_[3];
    // Per slab entry 1 where the sample is above.
    Scratch<unsigned char> above_[3];
    // Per node of a line the cut edges (bit = axis), or per cube the corners 0 to 3.
    Scratch<unsigned char> lineMask_;
    // Per generation and axis the vertex numbers of the cut edges; other entries are stale.
    Edges edges_[2];
    ChunkedArray<Point> points_[4];
    // Triangle corners: the number within the list, and the list (an axis, or 3 the centres)
    // in two bits, four corners a byte.
    ChunkedArray<unsigned int> corners_;
    std::vector<unsigned char> axisTags_;
    const Edges* near_ = nullptr;
    const Edges* far_ = nullptr;
    int j_ = 0, k_at_ = 0;
    unsigned int caseIndex_ = 0;
    unsigned int centre_ = 0;
    // Lines for the standard output, written in slab order after the slabs.
    std::vector<const char*> reports_;
};

// The mesh of the volume from slabs of node rows, extracted apart and joined in order.
template <class T>
TriMesh<float> extractBySlabs(const MarchingCubes<T>& mc, const VoxelMatrix<T>& volume,
                              T isoValue, bool closed)
{
    const int r = volume.getRows(), c = volume.getCols(), p = volume.getPlanes();
    const int first = closed ? -1 : 0;
    const int rows = r - first;
    const bool small = static_cast<long long>(r) * c * p < smallVolume;
    const int perSlab = small ? rows : slabRows;
    const std::size_t count = Parallel::pieceCount(static_cast<std::size_t>(rows),
                                                   static_cast<std::size_t>(perSlab));
    std::vector<std::unique_ptr<Sweep<T>>> slabs(count);
    Parallel::forEach(count, [&](std::size_t q) {
        const int begin = first + static_cast<int>(q) * perSlab;
        auto slab = std::make_unique<Sweep<T>>(mc, volume, isoValue, closed, begin,
                                               std::min(r, begin + perSlab));
        slab->run();
        slabs[q] = std::move(slab);
    });
    for (const std::unique_ptr<Sweep<T>>& slab : slabs)
        slab->writeReports();

    // Each slab's first numbers in the mesh: list after list, and within a list slab after
    // slab; a last entry past the end.
    std::vector<std::array<unsigned int, 4>> starts(count + 1);
    std::vector<std::size_t> cornerStarts(count + 1, 0);
    unsigned int total = 0;
    for (int list = 0; list < 4; ++list)
        for (std::size_t q = 0; q <= count; ++q) {
            starts[q][list] = total;
            if (q < count) total += static_cast<unsigned int>(slabs[q]->count(list));
        }
    for (std::size_t q = 0; q < count; ++q)
        cornerStarts[q + 1] = cornerStarts[q] + slabs[q]->corners();

    TriMesh<float> mesh(3, static_cast<int>(total), 0, 0);
    float* xyz = nullptr;
    std::vector<unsigned int> numbers;
    auto startsOf = [&](std::size_t q, unsigned int (&from)[4], unsigned int (&next)[4]) {
        for (int list = 0; list < 4; ++list) {
            from[list] = starts[q][list];
            next[list] = starts[q + 1][list];
        }
    };
    auto joinVertices = [&](std::size_t q) {
        unsigned int from[4], next[4];
        startsOf(q, from, next);
        slabs[q]->joinVertices(mesh, xyz, from);
    };
    auto make = [&](std::size_t q) {
        if (q == 1) {
            numbers.resize(cornerStarts[count]);
            return;
        }
        // Gives every vertex its incidence list.
        mesh.resize(total);
        // A new store takes the coordinates in one array, without a slot object per vertex.
        xyz = mesh.server()->freshCoordinates();
        // The slabs' vertices are joined meanwhile.
        if (xyz != nullptr)
            Parallel::forEach(count, joinVertices);
        else
            for (std::size_t s = 0; s < count; ++s)
                joinVertices(s);
    };
    // The mesh's lists and vertices and the corner list are made side by side, but for one
    // slab.
    if (count > 1)
        Parallel::forEach(2, make);
    else
        for (std::size_t q = 0; q < 2; ++q)
            make(q);
    auto joinCorners = [&](std::size_t q) {
        unsigned int from[4], next[4];
        startsOf(q, from, next);
        slabs[q]->joinCorners(from, next, numbers.data() + cornerStarts[q]);
        slabs[q].reset();
    };
    Parallel::forEach(count, joinCorners);
    mesh.setTriangles(std::move(numbers));
    mesh.computeNormals();
    return mesh;
}

} // namespace

template <class T>
TriMesh<float> MarchingCubes<T>::extract(const VoxelMatrix<T>& volume, T isoValue, bool closed)
{
    this->volume = &volume;
    this->closed = closed;
    const int r = volume.getRows(), c = volume.getCols(), p = volume.getPlanes();
    if (r <= 0 || c <= 0 || p <= 0) return TriMesh<float>(3, 0, 0, 0);

    // Every vertex number must fit in an int: one per edge at most, and one centre per cube.
    const ArraySizes sizes = indexArraySizes(r, c, p, closed);
    const long long cubes =
        closed ? (r + 1LL) * (c + 1LL) * (p + 1LL) : (r - 1LL) * (c - 1LL) * (p - 1LL);
    if (sizes.x + sizes.y + sizes.z + (cubes > 0 ? cubes : 0) > INT_MAX)
        throwError<SizeError>(extractWhere, tooLarge);

    return extractBySlabs(*this, volume, isoValue, closed);
}

#define VOXIRA_INSTANTIATE_MARCHING_CUBES(T) template class MarchingCubes<T>;
VOXIRA_INSTANTIATE_MARCHING_CUBES(double)
VOXIRA_INSTANTIATE_MARCHING_CUBES(long double)
VOXIRA_INSTANTIATE_MARCHING_CUBES(float)
VOXIRA_INSTANTIATE_MARCHING_CUBES(int)
#undef VOXIRA_INSTANTIATE_MARCHING_CUBES

} // namespace voxira
