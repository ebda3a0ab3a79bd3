#include "core/fusion/MarchingCubes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <type_traits>

#include "core/foundation/Exception.h"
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

// The extraction as one sweep over the rows of nodes: the samples of three rows, each a
// column-by-plane slab with a border of -1, and the edge vertex numbers of the two rows a row
// of cubes reads. Vertices and triangle corners are numbered within their axis (or among the
// centres) and renumbered at the end, when the counts are known, into the order of the
// node-by-node passes: x-edges, y-edges, z-edges, centres.
template <class T> class Sweep {
public:
    Sweep(const MarchingCubes<T>& mc, const VoxelMatrix<T>& volume, T isoValue, bool closed)
        : mc_(mc), v_(volume), iso_(isoValue), closed_(closed), r_(volume.getRows()),
          c_(volume.getCols()), p_(volume.getPlanes()), k_(p_ + 2),
          slabSize_(static_cast<std::size_t>(c_ + 2) * (p_ + 2))
    {
        for (auto& slab : slabs_)
            slab.assign(slabSize_, T(-1));
        for (auto& generation : edges_)
            for (auto& axis : generation)
                axis.assign(slabSize_, -1);
    }

    void run()
    {
        const int s = closed_ ? -1 : 0;
        loadSlab(s, slabs_[1]);
        loadSlab(s + 1, slabs_[2]);
        int now = 0;
        for (int i = s; i < r_; ++i) {
            // slabs_[1] holds row i, slabs_[2] row i + 1, slabs_[0] row i - 1.
            edgePass(i, slabs_[1], slabs_[2], edges_[now]);
            if (i - 1 >= s) cubeRow(slabs_[0], slabs_[1], edges_[1 - now], edges_[now]);
            std::swap(slabs_[0], slabs_[1]);
            std::swap(slabs_[1], slabs_[2]);
            loadSlab(i + 2, slabs_[2]);
            now = 1 - now;
        }
        if (closed_) {
            // The last row of cubes reaches the border row, whose edges are never cut.
            for (auto& axis : edges_[now])
                std::fill(axis.begin(), axis.end(), -1);
            cubeRow(slabs_[0], slabs_[1], edges_[1 - now], edges_[now]);
        }
    }

    TriMesh<float> mesh()
    {
        TriMesh<float> mesh(3, 0, 0, 0);
        const std::size_t nx = points_[0].size() / 3, ny = points_[1].size() / 3;
        const std::size_t nz = points_[2].size() / 3, nc = points_[3].size() / 3;
        const unsigned int offsets[4] = {0, static_cast<unsigned int>(nx),
                                         static_cast<unsigned int>(nx + ny),
                                         static_cast<unsigned int>(nx + ny + nz)};
        const int total = static_cast<int>(nx + ny + nz + nc);
        if (total > 0) {
            Vertices<float> all(3, total, 0, 0);
            int n = 0;
            for (const std::vector<float>& list : points_)
                for (std::size_t q = 0; q < list.size(); q += 3, ++n) {
                    float* v = all.vertex(n).getData();
                    v[0] = list[q];
                    v[1] = list[q + 1];
                    v[2] = list[q + 2];
                }
            mesh.append(all);
        }
        std::vector<Vector<unsigned int>> triangles(corners_.size() / 3);
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            Vector<unsigned int>& triangle = triangles[t];
            triangle.setSize(3);
            for (int q = 0; q < 3; ++q) {
                const std::size_t n = 3 * t + q;
                triangle[q] = corners_[n] == ~0u ? ~0u : corners_[n] + offsets[cornerAxes_[n]];
            }
        }
        std::vector<unsigned int>().swap(corners_);
        std::vector<unsigned char>().swap(cornerAxes_);
        mesh.setTriangles(triangles);
        mesh.computeNormals();
        return mesh;
    }

    // The cube sink of tileCube.
    void emit(const signed char* row, int count)
    {
        for (int q = 0; q < 3 * count; ++q) {
            const int code = row[q];
            unsigned char axis = 3;
            corners_.push_back(code == 12 ? centre_ : edgeCorner(code, axis));
            cornerAxes_.push_back(axis);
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
            const float* v = &points_[axis][3 * static_cast<std::size_t>(corner)];
            for (int a = 0; a < 3; ++a)
                point[a] += v[a];
            ++count;
        }
        for (float& x : point)
            x /= static_cast<float>(count);
        centre_ = static_cast<unsigned int>(points_[3].size() / 3);
        points_[3].insert(points_[3].end(), point, point + 3);
    }

private:
    using Edges = std::array<std::vector<int>, 3>;

    std::size_t at(int j, int k) const
    {
        return static_cast<std::size_t>(j + 1) * k_ + static_cast<std::size_t>(k + 1);
    }

    void loadSlab(int i, std::vector<T>& slab)
    {
        if (i < 0 || i >= r_) {
            std::fill(slab.begin(), slab.end(), T(-1)); // the border row
            return;
        }
        for (int j = 0; j < c_; ++j) {
            T* line = &slab[at(j, 0)];
            for (int k = 0; k < p_; ++k)
                line[k] = static_cast<T>(v_(i, j, k) - iso_);
        }
    }

    void edgePass(int i, const std::vector<T>& a, const std::vector<T>& b, Edges& e)
    {
        const int s = closed_ ? -1 : 0;
        const int sizes[3] = {r_, c_, p_};
        for (int j = s; j < c_; ++j)
            for (int k = s; k < p_; ++k) {
                const std::size_t n = at(j, k);
                const T c0 = a[n];
                T cn[3];
                if (closed_) {
                    cn[0] = b[n];
                    cn[1] = a[n + k_];
                    cn[2] = a[n + 1];
                } else {
                    cn[0] = i < r_ - 1 ? b[n] : c0;
                    cn[1] = j < c_ - 1 ? a[n + k_] : c0;
                    cn[2] = k < p_ - 1 ? a[n + 1] : c0;
                }
                const bool above = c0 >= 0;
                const int node[3] = {i, j, k};
                for (int axis = 0; axis < 3; ++axis) {
                    if ((cn[axis] >= 0) == above) {
                        e[axis][n] = -1;
                        continue;
                    }
                    float point[3] = {static_cast<float>(i), static_cast<float>(j),
                                      static_cast<float>(k)};
                    const int index = node[axis];
                    // Border edges put their vertex on the volume's outermost node.
                    if (!above && index == -1)
                        point[axis] = 0;
                    else if (above && index == sizes[axis] - 1)
                        point[axis] = static_cast<float>(index);
                    else
                        point[axis] = static_cast<float>(index) + edgeParameter(c0, cn[axis]);
                    e[axis][n] = static_cast<int>(points_[axis].size() / 3);
                    points_[axis].insert(points_[axis].end(), point, point + 3);
                }
            }
    }

    void cubeRow(const std::vector<T>& a, const std::vector<T>& b, const Edges& near,
                 const Edges& farRow)
    {
        const int s = closed_ ? -1 : 0;
        const int last = closed_ ? 1 : 2;
        near_ = &near;
        far_ = &farRow;
        T samples[8];
        for (int j = s; j <= c_ - last; ++j) {
            j_ = j;
            for (int k = s; k <= p_ - last; ++k) {
                const std::size_t n = at(j, k);
                samples[0] = a[n];
                samples[1] = b[n];
                samples[2] = b[n + k_];
                samples[3] = a[n + k_];
                samples[4] = a[n + 1];
                samples[5] = b[n + 1];
                samples[6] = b[n + k_ + 1];
                samples[7] = a[n + k_ + 1];
                unsigned int caseIndex = 0;
                for (int q = 0; q < 8; ++q)
                    if (samples[q] >= 0) caseIndex |= 1u << q;
                if (caseIndex == 0 || caseIndex == 255) continue;
                k_at_ = k;
                mc33::tileCube(mc_, static_cast<unsigned char>(caseIndex), samples, *this);
            }
        }
    }

    // The number within its axis of an edge of the current cube, and the axis; all ones for
    // an edge that is not cut.
    unsigned int edgeCorner(int code, unsigned char& axis) const
    {
        const mc33::EdgeCode& e = mc33::edgeCodes[code];
        const Edges& row = e.di ? *far_ : *near_;
        axis = static_cast<unsigned char>(e.axis);
        const int index = row[e.axis][at(j_ + e.dj, k_at_ + e.dk)];
        return index < 0 ? ~0u : static_cast<unsigned int>(index);
    }

    const MarchingCubes<T>& mc_;
    const VoxelMatrix<T>& v_;
    const T iso_;
    const bool closed_;
    const int r_, c_, p_;
    const std::size_t k_;
    const std::size_t slabSize_;
    std::vector<T> slabs_[3];
    Edges edges_[2];
    std::vector<float> points_[4];
    // Triangle corners: the number within the list and the list (an axis, or 3 the centres).
    std::vector<unsigned int> corners_;
    std::vector<unsigned char> cornerAxes_;
    const Edges* near_ = nullptr;
    const Edges* far_ = nullptr;
    int j_ = 0, k_at_ = 0;
    unsigned int centre_ = 0;
};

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

    Sweep<T> sweep(*this, volume, isoValue, closed);
    sweep.run();
    return sweep.mesh();
}

#define VOXIRA_INSTANTIATE_MARCHING_CUBES(T) template class MarchingCubes<T>;
VOXIRA_INSTANTIATE_MARCHING_CUBES(double)
VOXIRA_INSTANTIATE_MARCHING_CUBES(long double)
VOXIRA_INSTANTIATE_MARCHING_CUBES(float)
VOXIRA_INSTANTIATE_MARCHING_CUBES(int)
#undef VOXIRA_INSTANTIATE_MARCHING_CUBES

} // namespace voxira
