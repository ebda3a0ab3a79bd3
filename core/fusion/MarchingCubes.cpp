#include "core/fusion/MarchingCubes.h"

#include <algorithm>
#include <climits>
#include <type_traits>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {

const char* const extractWhere =
    "TriMesh<float> MarchingCubes<T>::extract(const VoxelMatrix<T>&,T,bool)";
const char* const tooLarge = "The volume is too large for the edge index arrays";

// Slots by which the store of the centre vertices grows: a share of the cubes, within bounds.
int centreGrowth(long long cubes)
{
    return static_cast<int>(std::clamp(cubes / 64, 16LL, 4096LL));
}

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

void offsetEntries(Vector<int>& index, int offset)
{
    int* p = index.getData();
    const int n = index.getSize();
    for (int i = 0; i < n; ++i)
        if (p[i] >= 0) p[i] += offset;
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

template <class T>
TriMesh<float> MarchingCubes<T>::extract(const VoxelMatrix<T>& volume, T isoValue, bool closed)
{
    this->volume = &volume;
    this->closed = closed;
    TriMesh<float> mesh(3, 0, 0, 0);
    const int r = volume.getRows(), c = volume.getCols(), p = volume.getPlanes();
    if (r <= 0 || c <= 0 || p <= 0) return mesh;

    // Every vertex number must fit in an int: one per entry of the index arrays at most, and
    // one centre per cube.
    const ArraySizes sizes = indexArraySizes(r, c, p, closed);
    const long long cubes =
        closed ? (r + 1LL) * (c + 1LL) * (p + 1LL) : (r - 1LL) * (c - 1LL) * (p - 1LL);
    if (sizes.x + sizes.y + sizes.z + (cubes > 0 ? cubes : 0) > INT_MAX)
        throwError<SizeError>(extractWhere, tooLarge);

    Vector<int> xEdgeIndex(static_cast<int>(sizes.x));
    Vector<int> yEdgeIndex(static_cast<int>(sizes.y));
    Vector<int> zEdgeIndex(static_cast<int>(sizes.z));
    xEdgeIndex.fill(-1);
    yEdgeIndex.fill(-1);
    zEdgeIndex.fill(-1);

    // The x list becomes the edge-vertex list: x-edge, then y-edge, then z-edge vertices.
    Vertices<float> edgeVertices(3, 0, 0, 0);
    {
        Vertices<float> yVertices(3, 0, 0, 0), zVertices(3, 0, 0, 0);
        computeEdgeVertices(isoValue, edgeVertices, yVertices, zVertices, xEdgeIndex, yEdgeIndex,
                            zEdgeIndex);
        const int nx = edgeVertices.size(), ny = yVertices.size();
        yVertices.append(zVertices);
        edgeVertices.append(yVertices);
        offsetEntries(yEdgeIndex, nx);
        offsetEntries(zEdgeIndex, nx + ny);
    }
    const int e = edgeVertices.size();

    Triangles triangles;
    // Centre vertices are appended one by one; the growth step keeps the store from growing by
    // a single slot at a time.
    Vertices<float> centreVertices(3, 0, 0, centreGrowth(cubes));
    T samples[8] = {};
    const int s = closed ? -1 : 0;
    const int last = closed ? 1 : 2;
    for (row = s; row <= r - last; ++row)
        for (column = s; column <= c - last; ++column)
            for (plane = s; plane <= p - last; ++plane)
                triangulateCube(readCubeSamples(isoValue, samples), samples, triangles,
                                centreVertices, edgeVertices, xEdgeIndex, yEdgeIndex, zEdgeIndex,
                                e);
    // The index arrays are the largest temporaries; they go before the mesh is built.
    xEdgeIndex.setSize(0);
    yEdgeIndex.setSize(0);
    zEdgeIndex.setSize(0);

    mesh.append(edgeVertices);
    mesh.append(centreVertices);
    mesh.setTriangles(triangles);
    mesh.computeNormals();
    return mesh;
}

#define VOXIRA_INSTANTIATE_MARCHING_CUBES(T) template class MarchingCubes<T>;
VOXIRA_INSTANTIATE_MARCHING_CUBES(double)
VOXIRA_INSTANTIATE_MARCHING_CUBES(long double)
VOXIRA_INSTANTIATE_MARCHING_CUBES(float)
VOXIRA_INSTANTIATE_MARCHING_CUBES(int)
#undef VOXIRA_INSTANTIATE_MARCHING_CUBES

} // namespace voxira
