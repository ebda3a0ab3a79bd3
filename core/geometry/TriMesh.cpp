#include "core/geometry/TriMesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"

namespace voxira {

namespace {
const char* const triangleWhere =
    "Vector< unsigned int > TriMesh<T>::triangle(const unsigned int i)";
const char* const removeTriangleWhere =
    "Vector< unsigned int > TriMesh<T>::removeTriangle(unsigned int i)";
const char* const setTrianglesWhere =
    "void TriMesh<T>::setTriangles(const std::vector<Vector<unsigned int>>&)";
const char* const setNumbersWhere = "void TriMesh<T>::setTriangles(std::vector<unsigned int>&&)";
const char* const computeNormalsWhere = "void TriMesh<T>::computeNormals()";
const char* const beyondVertices = "Triangle vertex number beyond the vertex count";
const char* const noList = "Vertex without an incidence list";

// Vector<T>::normalize of the three elements at x, which v views, written out for the floating
// types (the same sum of squares, root and divisions) so that the normal loops make no call per
// triangle; the other types go through v, which refuses them.
template <class T> void normalizeThree(Vector<T>& v, T* x)
{
    if constexpr (isFloating<T>) {
        T s = 0;
        for (int i = 0; i < 3; ++i)
            s = static_cast<T>(s + x[i] * x[i]);
        const T m = std::sqrt(s);
        if (m > 0)
            for (int i = 0; i < 3; ++i)
                x[i] = x[i] / m;
    } else {
        (void)x;
        v.normalize();
    }
}

// The unit normal of the triangle (a, b, e): (b - a) x (e - b), normalised as above.
template <class T> void unitNormal(const T* a, const T* b, const T* e, T* unit)
{
    T ab[3], bc[3];
    for (int i = 0; i < 3; ++i) {
        ab[i] = b[i] - a[i];
        bc[i] = e[i] - b[i];
    }
    unit[0] = ab[1] * bc[2] - ab[2] * bc[1];
    unit[1] = ab[2] * bc[0] - ab[0] * bc[2];
    unit[2] = ab[0] * bc[1] - ab[1] * bc[0];
    Vector<T> u(ShallowView{}, unit, 3);
    normalizeThree(u, unit);
}

using Starts = std::vector<std::size_t, UninitialisedAllocator<std::size_t>>;
using Incident = std::vector<unsigned int, UninitialisedAllocator<unsigned int>>;

// Corners per piece of the parallel list building (whole triangles), and vertices per block:
// the corners are first sorted by block, piece after piece, then each block's by vertex.
constexpr std::size_t cornerGrain = 3 * 16384;
constexpr unsigned int blockShift = 11;
constexpr std::size_t blockVertices = std::size_t(1) << blockShift;
// Triangles, vertices and list starts per piece of the other loops.
constexpr std::size_t triangleGrain = 16384;
constexpr std::size_t vertexGrain = 8192;
constexpr std::size_t fillGrain = 65536;

// The lists of `lists` vertices of the m corners, as the counting sort by vertex gives them,
// built in parallel: per piece of corners a count by block, then every piece's corners into
// its blocks' runs after those of the earlier pieces (so a block's corners keep their order),
// then per block a counting sort of its corners by vertex. A corner naming no list is refused
// with UsageError before anything is written. Small inputs, and one thread, go through build().
struct IncidenceBuilder {
    const unsigned int* corners;
    std::size_t m;
    std::size_t lists;
    std::size_t pieces;
    std::size_t blocks;
    // Per piece and block the count of corners, then the position of the first one.
    std::vector<std::size_t> runs;

    IncidenceBuilder(const unsigned int* c, std::size_t count, std::size_t listCount)
        : corners(c), m(count), lists(listCount), pieces(Parallel::pieceCount(count, cornerGrain)),
          blocks(Parallel::pieceCount(listCount, blockVertices))
    {
    }

    // The lists are integers, the same by either way: one thread takes the sequential one,
    // which does less.
    bool parallel() const { return pieces > 1 && Parallel::threadCount() > 1; }

    // The counts; UsageError from `where` for a corner naming no list.
    void count(const char* where)
    {
        runs.resize(pieces * blocks);
        Parallel::forEach(pieces, [&](std::size_t p) {
            std::size_t* row = runs.data() + p * blocks;
            std::fill(row, row + blocks, std::size_t(0));
            const std::size_t end = std::min(m, (p + 1) * cornerGrain);
            for (std::size_t c = p * cornerGrain; c < end; ++c) {
                const unsigned int v = corners[c];
                if (v >= lists) throwError<UsageError>(where, noList);
                ++row[v >> blockShift];
            }
        });
    }

    // The lists into starts (lists + 1 entries) and incident (m entries).
    void scatter(Starts& starts, Incident& incident)
    {
        starts.resize(lists + 1);
        incident.clear();
        incident.resize(m);
        // Block by block, and within a block piece by piece.
        std::vector<std::size_t> blockStart(blocks + 1);
        std::size_t at = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            blockStart[b] = at;
            for (std::size_t p = 0; p < pieces; ++p) {
                std::size_t& run = runs[p * blocks + b];
                const std::size_t n = run;
                run = at;
                at += n;
            }
        }
        blockStart[blocks] = at;
        unsigned int* out = incident.data();
        Parallel::forEach(pieces, [&](std::size_t p) {
            std::size_t* next = runs.data() + p * blocks;
            const std::size_t end = std::min(m, (p + 1) * cornerGrain);
            for (std::size_t c = p * cornerGrain; c < end; ++c)
                out[next[corners[c] >> blockShift]++] = static_cast<unsigned int>(c);
        });
        std::size_t* first = starts.data();
        Parallel::forEach(blocks, [&](std::size_t b) {
            const std::size_t begin = blockStart[b], end = blockStart[b + 1];
            const std::size_t v0 = b * blockVertices;
            const std::size_t width = std::min(lists, v0 + blockVertices) - v0;
            std::vector<unsigned int> corner(out + begin, out + end);
            std::vector<unsigned short> local(end - begin);
            std::vector<std::size_t> next(width + 1, 0);
            for (std::size_t e = 0; e < corner.size(); ++e) {
                const auto v = static_cast<unsigned short>(corners[corner[e]] - v0);
                local[e] = v;
                ++next[v + 1];
            }
            std::size_t position = begin;
            for (std::size_t v = 0; v < width; ++v) {
                first[v0 + v] = position;
                const std::size_t n = next[v + 1];
                next[v] = position;
                position += n;
            }
            for (std::size_t e = 0; e < corner.size(); ++e)
                out[next[local[e]]++] = corner[e] / 3;
        });
        first[lists] = m;
    }

    // Today's counting sort by vertex, for inputs of one piece.
    void build(Starts& starts, Incident& incident) const
    {
        starts.resize(lists + 1);
        std::fill(starts.begin(), starts.end(), 0);
        for (std::size_t c = 0; c < m; ++c)
            ++starts[corners[c] + 1];
        for (std::size_t v = 0; v < lists; ++v)
            starts[v + 1] += starts[v];
        incident.clear();
        incident.resize(m);
        // The starts serve as the fill positions, each ending at the next list's start; then
        // they move back one list.
        for (std::size_t c = 0; c < m; ++c)
            incident[starts[corners[c]]++] = static_cast<unsigned int>(c / 3);
        for (std::size_t v = lists; v > 0; --v)
            starts[v] = starts[v - 1];
        starts[0] = 0;
    }
};
} // namespace

template <class T> TriMesh<T>::TriMesh() = default;

template <class T>
TriMesh<T>::TriMesh(int dimension, int size, int capacity, int growth)
    : Vertices<T>(dimension, size, capacity, growth)
{
}

template <class T> TriMesh<T>::TriMesh(const Vertices<T>& vertices) : Vertices<T>(vertices) {}

template <class T> TriMesh<T>::TriMesh(const std::string& fileName) : TriMesh()
{
    this->load(fileName);
}

template <class T>
TriMesh<T>::TriMesh(const TriMesh& other)
    : Vertices<T>(other), corners_(other.corners_), normals_(other.normals_),
      incidenceStart_(other.incidenceStart_), incident_(other.incident_),
      listsExact_(other.listsExact_)
{
    // The normals are handed out by reference for writing, so copies keep their own.
    normals_.detach();
}

template <class T> TriMesh<T>::TriMesh(TriMesh&& other) : Vertices<T>(other)
{
    takeOver(other);
}

template <class T> void TriMesh<T>::takeOver(TriMesh& other)
{
    corners_ = std::move(other.corners_);
    other.corners_.clear();
    // The normals' server passes whole to this mesh: other lets go of it, so no copy is needed
    // to keep this mesh's normals its own.
    normals_ = other.normals_;
    other.normals_ = Vertices<T>();
    incidenceStart_ = std::move(other.incidenceStart_);
    incident_ = std::move(other.incident_);
    listsExact_ = other.listsExact_;
    other.incidenceStart_.assign(1, 0);
    other.incident_.clear();
    other.listsExact_ = true;
}

template <class T> TriMesh<T>::~TriMesh() = default;

template <class T> TriMesh<T>& TriMesh<T>::operator=(const TriMesh& other)
{
    this->copy(other);
    return *this;
}

template <class T> TriMesh<T>& TriMesh<T>::operator=(TriMesh&& other)
{
    if (&other == this) return *this;
    Vertices<T>::copy(other);
    takeOver(other);
    return *this;
}

template <class T> void TriMesh<T>::copy(const VertexClient<T>& other)
{
    if (&other == this) return;
    const TriMesh* mesh = dynamic_cast<const TriMesh*>(&other);
    Vertices<T>::copy(other);
    if (!mesh) return;
    corners_ = mesh->corners_;
    normals_ = mesh->normals_;
    normals_.detach();
    incidenceStart_ = mesh->incidenceStart_;
    incident_ = mesh->incident_;
    listsExact_ = mesh->listsExact_;
}

template <class T> TriMesh<T>* TriMesh<T>::clone() const
{
    return new TriMesh(*this);
}

// --- Checks ---

template <class T>
const Vector<unsigned int> TriMesh<T>::checkedTriangle(int t, const char* where) const
{
    const unsigned int* tri = &corners_[3 * static_cast<std::size_t>(t)];
    const unsigned int n = static_cast<unsigned int>(this->size());
    if (tri[0] >= n || tri[1] >= n || tri[2] >= n) throwError<UsageError>(where, beyondVertices);
    return corners(t);
}

template <class T> void TriMesh<T>::requireTriangles(const char* where) const
{
    for (int t = 0; t < nTriangles(); ++t)
        checkedTriangle(t, where);
}

template <class T> void TriMesh<T>::requireList(int v, const char* where) const
{
    if (v < 0 || v >= nLists()) throwError<UsageError>(where, noList);
}

template <class T> Triangle<T> TriMesh<T>::makeView() const
{
    Triangle<T> view;
    view.setServer(this->server());
    view.resize(3, false);
    return view;
}

template <class T> void TriMesh<T>::pointAt(Triangle<T>& view, const Vector<unsigned int>& t) const
{
    for (int q = 0; q < 3; ++q)
        view.setIndex(q, this->index(static_cast<int>(t[q])));
}

// --- Triangles ---

template <class T> void TriMesh<T>::addTriangle(unsigned int a, unsigned int b, unsigned int c)
{
    corners_.insert(corners_.end(), {a, b, c});
    listsExact_ = false;
}

template <class T> void TriMesh<T>::resizeLists(int n)
{
    const std::size_t end = incidenceStart_.back();
    const std::size_t old = incidenceStart_.size();
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    if (size < old && !corners_.empty()) listsExact_ = false;
    incidenceStart_.resize(size);
    if (size > old) {
        std::size_t* added = incidenceStart_.data() + old;
        Parallel::forRanges(size - old, fillGrain, [&](std::size_t begin, std::size_t stop) {
            std::fill(added + begin, added + stop, end);
        });
    }
    incident_.resize(incidenceStart_.back());
}

template <class T>
void TriMesh<T>::takeTriangles(std::vector<unsigned int>& numbers, const char* where)
{
    const std::size_t lists = static_cast<std::size_t>(nLists());
    if (numbers.size() % 3 != 0)
        throwError<UsageError>(where, "The vertex numbers do not make whole triangles");
    IncidenceBuilder builder(numbers.data(), numbers.size(), lists);
    if (builder.parallel()) {
        // The counts check the numbers on the way.
        builder.count(where);
    } else {
        for (unsigned int v : numbers)
            if (v >= lists) throwError<UsageError>(where, noList);
    }
    corners_.swap(numbers);
    // Rebuilt, not appended to: entries of earlier triangles would name triangles that no
    // longer exist.
    builder.corners = corners_.data();
    if (builder.parallel())
        builder.scatter(incidenceStart_, incident_);
    else
        builder.build(incidenceStart_, incident_);
    listsExact_ = true;
}

template <class T> void TriMesh<T>::setTriangles(const std::vector<Vector<unsigned int>>& triangles)
{
    const std::size_t lists = static_cast<std::size_t>(nLists());
    std::vector<unsigned int> numbers;
    numbers.reserve(3 * triangles.size());
    for (const Vector<unsigned int>& t : triangles) {
        if (t.getSize() != 3) throwError<UsageError>(setTrianglesWhere, noList);
        for (int q = 0; q < 3; ++q) {
            if (t[q] >= lists) throwError<UsageError>(setTrianglesWhere, noList);
            numbers.push_back(t[q]);
        }
    }
    takeTriangles(numbers, setTrianglesWhere);
}

template <class T> void TriMesh<T>::setTriangles(std::vector<unsigned int>&& numbers)
{
    takeTriangles(numbers, setNumbersWhere);
}

template <class T> Triangle<T> TriMesh<T>::triangle(const unsigned int i) const
{
    if (i >= corners_.size() / 3)
        throwError<ValueError>(triangleWhere, "Wrong value for searching a Triangle");
    Triangle<T> view = makeView();
    pointAt(view, checkedTriangle(static_cast<int>(i), triangleWhere));
    return view;
}

template <class T> void TriMesh<T>::removeTriangle(unsigned int i)
{
    if (i >= corners_.size() / 3)
        throwError<ValueError>(removeTriangleWhere, "Wrong value for removing a Triangle");
    corners_.erase(corners_.begin() + 3 * static_cast<std::size_t>(i),
                   corners_.begin() + 3 * (static_cast<std::size_t>(i) + 1));
    // The entries naming i go, the later numbers move down one.
    std::size_t out = 0, begin = 0;
    for (std::size_t v = 0; v + 1 < incidenceStart_.size(); ++v) {
        const std::size_t end = incidenceStart_[v + 1];
        for (std::size_t e = begin; e < end; ++e) {
            const unsigned int t = incident_[e];
            if (t != i) incident_[out++] = t > i ? t - 1 : t;
        }
        begin = end;
        incidenceStart_[v + 1] = out;
    }
    incident_.resize(out);
}

template <class T> std::list<unsigned int> TriMesh<T>::incidentTriangles(int v) const
{
    requireList(v, "std::list<unsigned int> TriMesh<T>::incidentTriangles(int) const");
    return std::list<unsigned int>(incident_.begin() + incidenceStart_[v],
                                   incident_.begin() + incidenceStart_[v + 1]);
}

template <class T> std::list<unsigned int> TriMesh<T>::neighbours(int v) const
{
    requireList(v, "std::list<unsigned int> TriMesh<T>::neighbours(int) const");
    std::list<unsigned int> result;
    for (std::size_t e = incidenceStart_[v]; e < incidenceStart_[v + 1]; ++e)
        for (int q = 0; q < 3; ++q) {
            const unsigned int w = corners_[3 * static_cast<std::size_t>(incident_[e]) + q];
            if (w != static_cast<unsigned int>(v)) result.push_back(w);
        }
    result.sort();
    result.unique();
    return result;
}

// --- Vertices ---

template <class T> void TriMesh<T>::append(const Vertices<T>& other)
{
    Vertices<T>::append(other);
    resizeLists(this->size());
}

template <class T> void TriMesh<T>::resize(unsigned int n)
{
    Vertices<T>::resize(static_cast<int>(n), true);
    resizeLists(static_cast<int>(n));
}

template <class T> void TriMesh<T>::removeVertex(int v)
{
    const char* const where = "void TriMesh<T>::removeVertex(int)";
    if (v < 0 || v >= this->size())
        throwError<UsageError>(where, "Vertex position outside the list");
    requireList(v, where);
    // Highest number first, so the numbers still waiting stay valid.
    const std::list<unsigned int> used = incidentTriangles(v);
    for (auto t = used.rbegin(); t != used.rend(); ++t)
        removeTriangle(*t);
    if (v < normals_.size()) normals_.removeVertex(v);
    Vertices<T>::removeVertex(v);
    // Vertex numbers are positions: the vertices after v moved down one.
    const unsigned int removed = static_cast<unsigned int>(v);
    for (unsigned int& c : corners_)
        if (c > removed) --c;
    const std::size_t begin = incidenceStart_[v], count = incidenceStart_[v + 1] - begin;
    incident_.erase(incident_.begin() + begin, incident_.begin() + begin + count);
    incidenceStart_.erase(incidenceStart_.begin() + v + 1);
    for (std::size_t w = v + 1; w < incidenceStart_.size(); ++w)
        incidenceStart_[w] -= count;
}

// --- Normals ---

template <class T> void TriMesh<T>::computeNormals()
{
    const int n = this->size();
    const int d = this->dimension();
    if (d != 3) {
        // The cross product refuses other dimensions with its SizeError; without triangles
        // every normal is zero.
        if (nTriangles() > 0) {
            checkedTriangle(0, computeNormalsWhere);
            Vector<T>(d).vectorProduct(Vector<T>(d));
        }
        Vertices<T> zeros(d, n, 0, 0);
        for (int i = 0; i < n; ++i)
            zeros.vertex(i).setZeros();
        normals_ = zeros;
        return;
    }
    const std::size_t triangles = static_cast<std::size_t>(nTriangles());
    const bool parallel = Parallel::pieceCount(triangles, triangleGrain) > 1 ||
                          Parallel::pieceCount(static_cast<std::size_t>(n), vertexGrain) > 1;
    if (!isFloating<T> || !parallel)
        for (int k = 0; k < nTriangles(); ++k)
            checkedTriangle(k, computeNormalsWhere);
    Vertices<T> normals(d, n, 0, 0);

    // The sums gather in the new store's coordinate array (no slot object per vertex) and the
    // corners are read in place, without allocation per triangle or a copy of the coordinates;
    // every sum and normalisation is the vector operation's, so the normals come out as the
    // per-vertex forms give them: the unit normal (B - A) x (C - B) of each triangle, as
    // Triangle<T>::normal forms it, added to its three vertices in triangle order.
    T* const fresh = normals.server()->freshCoordinates();
    if constexpr (isFloating<T>) {
        if (parallel) {
            // Checks the triangles on the way, before the normals change.
            if (fresh) {
                sumNormals(fresh);
                normals_ = normals;
                return;
            }
            for (int k = 0; k < nTriangles(); ++k)
                checkedTriangle(k, computeNormalsWhere);
        }
    }
    auto sumOf = [&](unsigned int v) {
        return fresh ? fresh + 3 * static_cast<std::size_t>(v)
                     : normals.vertex(static_cast<int>(v)).getData();
    };
    for (int i = 0; i < n; ++i) {
        T* sum = sumOf(static_cast<unsigned int>(i));
        sum[0] = sum[1] = sum[2] = T(0);
    }
    T unit[3];
    for (std::size_t c = 0; c < corners_.size(); c += 3) {
        unitNormal(this->coordinatesOf(static_cast<int>(corners_[c])),
                   this->coordinatesOf(static_cast<int>(corners_[c + 1])),
                   this->coordinatesOf(static_cast<int>(corners_[c + 2])), unit);
        for (int q = 0; q < 3; ++q) {
            T* sum = sumOf(corners_[c + q]);
            for (int i = 0; i < 3; ++i)
                sum[i] = static_cast<T>(sum[i] + unit[i]);
        }
    }
    for (int i = 0; i < n; ++i) {
        T* sum = sumOf(static_cast<unsigned int>(i));
        Vector<T> view(ShallowView{}, sum, 3);
        normalizeThree(view, sum);
    }
    normals_ = normals;
}

template <class T> void TriMesh<T>::sumNormals(T* fresh)
{
    // The triangle loop of computeNormals adds to vertex v the unit normals of the triangles
    // of its corners in corner order, which is the order of v's exact list: here the unit
    // normals are formed per triangle, then every vertex sums its list's in that order.
    const std::size_t n = static_cast<std::size_t>(this->size());
    const std::size_t triangles = corners_.size() / 3;
    std::unique_ptr<T[]> units(new T[3 * triangles]);
    const unsigned int vertices = static_cast<unsigned int>(n);
    Parallel::forRanges(triangles, triangleGrain, [&](std::size_t begin, std::size_t end) {
        for (std::size_t t = begin; t < end; ++t) {
            const std::size_t c = 3 * t;
            if (corners_[c] >= vertices || corners_[c + 1] >= vertices ||
                corners_[c + 2] >= vertices)
                throwError<UsageError>(computeNormalsWhere, beyondVertices);
            unitNormal(this->coordinatesOf(static_cast<int>(corners_[c])),
                       this->coordinatesOf(static_cast<int>(corners_[c + 1])),
                       this->coordinatesOf(static_cast<int>(corners_[c + 2])), &units[c]);
        }
    });
    Starts ownStarts;
    Incident ownIncident;
    const Starts* starts = &incidenceStart_;
    const Incident* incident = &incident_;
    if (!listsExact_) {
        // Every corner names a vertex now.
        IncidenceBuilder builder(corners_.data(), corners_.size(), n);
        if (builder.parallel()) {
            builder.count(computeNormalsWhere);
            builder.scatter(ownStarts, ownIncident);
        } else {
            builder.build(ownStarts, ownIncident);
        }
        starts = &ownStarts;
        incident = &ownIncident;
    }
    const std::size_t lists = starts->size() - 1;
    const std::size_t* first = starts->data();
    const unsigned int* entries = incident->data();
    Parallel::forRanges(n, vertexGrain, [&](std::size_t begin, std::size_t end) {
        for (std::size_t v = begin; v < end; ++v) {
            T sum[3] = {T(0), T(0), T(0)};
            if (v < lists)
                for (std::size_t e = first[v]; e < first[v + 1]; ++e) {
                    const T* unit = &units[3 * static_cast<std::size_t>(entries[e])];
                    for (int i = 0; i < 3; ++i)
                        sum[i] = static_cast<T>(sum[i] + unit[i]);
                }
            Vector<T> view(ShallowView{}, sum, 3);
            normalizeThree(view, sum);
            T* out = fresh + 3 * v;
            out[0] = sum[0];
            out[1] = sum[1];
            out[2] = sum[2];
        }
    });
}

template <class T> bool TriMesh<T>::hasPlainCoordinates() const
{
    if (this->dimension() != 3 || !this->server() || !this->server()->freshCoordinates())
        return false;
    return normals_.size() == 0 || (normals_.dimension() == 3 && normals_.server() &&
                                    normals_.server()->freshCoordinates());
}

template <class T> void TriMesh<T>::smoothNormals(int iterations)
{
    const int n = this->size();
    if (iterations > 0 && nLists() < n)
        throwError<UsageError>("void TriMesh<T>::smoothNormals(int)", noList);
    computeNormals();
    for (int pass = 0; pass < iterations; ++pass) {
        // Every vertex reads the normals of the previous pass only.
        Vertices<T> next(normals_);
        next.detach();
        for (int j = 0; j < n; ++j) {
            const std::list<unsigned int> around = neighbours(j);
            if (around.empty()) continue;
            Vector<T> sum = normals_.vertex(j);
            for (unsigned int w : around)
                sum += normals_.vertex(static_cast<int>(w));
            sum.normalize();
            next.vertex(j) = sum;
        }
        normals_ = next;
    }
}

template <class T> void TriMesh<T>::setNormal(int i, const Vector<T>& n)
{
    if (i < 0 || i >= normals_.size())
        throwError<UsageError>("void TriMesh<T>::setNormal(int,const Vector<T>&)",
                               "Normal position outside the normals");
    normals_.vertex(i) = n;
}

#define VOXIRA_INSTANTIATE_TRI_MESH(T) template class TriMesh<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_TRI_MESH)
#undef VOXIRA_INSTANTIATE_TRI_MESH

} // namespace voxira
